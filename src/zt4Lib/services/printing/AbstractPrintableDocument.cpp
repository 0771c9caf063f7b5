#include "AbstractPrintableDocument.h"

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

} // namespace Printing
