#include "DeviceRecord.h"

#include <QJsonDocument>

namespace DeviceRecord {

QString dataText(const QJsonObject &data)
{
    return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented));
}

QJsonObject dataObject(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool isShared(const QString &column)
{
    static const QStringList kShared{
        QStringLiteral("uuid"),       QStringLiteral("terminal_user_id"), QStringLiteral("name"),
        QStringLiteral("data"),       QStringLiteral("created_at"),       QStringLiteral("updated_at"),
        QStringLiteral("deleted_at"),
    };
    return kShared.contains(column);
}

} // namespace DeviceRecord
