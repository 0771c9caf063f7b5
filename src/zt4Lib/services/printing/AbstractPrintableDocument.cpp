#include "AbstractPrintableDocument.h"

#include "PosLine.h"
#include "PosText.h"
#include "Text.h"

#include <QDateTime>

namespace Printing {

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
