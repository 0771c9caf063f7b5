#include "AbstractPrintableDocument.h"

#include "PosLine.h"
#include "PosText.h"
#include "Text.h"
#include "env/AppEnv.h"

#include <QDateTime>

namespace Printing {

namespace {

QString fixed(double value, int decimals, bool trim)
{
    QString text = QString::number(value, 'f', decimals);
    if (trim && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

AbstractPrintableDocument::AbstractPrintableDocument(DocType type, const AppEnv *env)
    : m_env(env)
    , m_type(type)
{
}

AbstractPrintableDocument::~AbstractPrintableDocument()
{
    qDeleteAll(m_primitives);
}

QString AbstractPrintableDocument::formatDate(quint64 seconds, const QString &format) const
{
    return QDateTime::fromSecsSinceEpoch(qint64(seconds)).toString(format);
}

QString AbstractPrintableDocument::formatDate(const QVariant &value, const QString &format) const
{
    const QString text = value.toString();
    if (text == QStringLiteral("now"))
        return QDateTime::currentDateTime().toString(format);
    const QString head = text.left(16);
    QDateTime parsed = QDateTime::fromString(head, QStringLiteral("yyyy-MM-ddThh:mm"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(head, QStringLiteral("yyyy-MM-dd hh:mm"));
    return parsed.isValid() ? parsed.toString(format) : text;
}

QString AbstractPrintableDocument::formatMoney(int kopecks) const
{
    // Widened first, so the lowest int keeps its sign.
    const qint64 amount = kopecks;
    const qint64 absolute = amount < 0 ? -amount : amount;
    const QString currency = m_env ? m_env->currency.value() : QStringLiteral("Р");
    return QStringLiteral("%1%2.%3%4")
        .arg(amount < 0 ? QStringLiteral("-") : QString())
        .arg(absolute / 100)
        .arg(absolute % 100, 2, 10, QLatin1Char('0'))
        .arg(currency);
}

QString AbstractPrintableDocument::formatMoney(double amount, bool trim) const
{
    return fixed(amount, 2, trim);
}

QString AbstractPrintableDocument::formatQty(double quantity, bool trim) const
{
    return fixed(quantity, 3, trim);
}

QList<QSharedPointer<PosPrimitive>> AbstractPrintableDocument::asPos(int widthDots) const
{
    Q_UNUSED(widthDots)
    QList<QSharedPointer<PosPrimitive>> out;
    out.reserve(m_primitives.size());
    for (const Primitive *element : m_primitives) {
        switch (element->type) {
        case Primitive::TextKind:
            out.append(QSharedPointer<PosText>::create(*static_cast<const Text *>(element)));
            break;
        case Primitive::LineKind:
            out.append(QSharedPointer<PosLine>::create());
            break;
        default:
            break;
        }
    }
    return out;
}

} // namespace Printing
