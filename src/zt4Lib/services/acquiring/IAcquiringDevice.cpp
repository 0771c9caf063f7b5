#include "IAcquiringDevice.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QSqlQuery>

namespace {

const QStringList kColumns{
    QStringLiteral("uuid"),       QStringLiteral("terminal_user_id"), QStringLiteral("name"),
    QStringLiteral("type"),       QStringLiteral("data"),             QStringLiteral("legal_entity_id"),
    QStringLiteral("payment_type_id"), QStringLiteral("created_at"),  QStringLiteral("updated_at"),
    QStringLiteral("deleted_at"),
};

QString indented(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QJsonObject objectFromText(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

IAcquiringDevice::IAcquiringDevice(QObject *parent)
    : QObject(parent)
{
}

IAcquiringDevice::IAcquiringDevice(const QJsonObject &json, QObject *parent)
    : QObject(parent)
    , type(json.value(QLatin1String("type")).toString())
    , name(json.value(QLatin1String("name")).toString())
    , legal_entity_id(json.value(QLatin1String("legal_entity_id")).toInt())
    , payment_type_id(json.value(QLatin1String("payment_type_id")).toInt())
{
}

IAcquiringDevice::~IAcquiringDevice() = default;

QStringList IAcquiringDevice::columns() const
{
    return kColumns;
}

QVariantList IAcquiringDevice::toRow() const
{
    return {
        nonNull(uuid),
        rowValue(terminal_user_id),
        nonNull(name),
        nonNull(type),
        indented(data),
        QVariant(legal_entity_id),
        QVariant(payment_type_id),
        QVariant(created_at),
        QVariant(updated_at),
        rowValue(deleted_at),
    };
}

QJsonObject IAcquiringDevice::toJson() const
{
    return {
        {QStringLiteral("uuid"), uuid},
        {QStringLiteral("terminal_user_id"), jsonValue(terminal_user_id)},
        {QStringLiteral("name"), name},
        {QStringLiteral("type"), type},
        {QStringLiteral("data"), indented(data)},
        {QStringLiteral("legal_entity_id"), legal_entity_id},
        {QStringLiteral("payment_type_id"), payment_type_id},
        {QStringLiteral("created_at"), created_at},
        {QStringLiteral("updated_at"), updated_at},
        {QStringLiteral("deleted_at"), jsonValue(deleted_at)},
    };
}

void IAcquiringDevice::fromRow(const QSqlQuery &query)
{
    fromRecord(query.record());
}

void IAcquiringDevice::fromRecord(const QSqlRecord &record)
{
    const auto value = [&record](const char *column) { return record.value(QLatin1String(column)); };
    uuid = value("uuid").toString();
    type = value("type").toString();
    name = value("name").toString();
    terminal_user_id = value("terminal_user_id").toInt();
    legal_entity_id = value("legal_entity_id").toInt();
    payment_type_id = value("payment_type_id").toInt();
    data = objectFromText(value("data").toString());
    created_at = value("created_at").toLongLong();
    updated_at = value("updated_at").toLongLong();
    deleted_at = value("deleted_at").toLongLong();
}

void IAcquiringDevice::fromJson(const QJsonObject &json)
{
    const auto text = [&json](const char *key) { return json.value(QLatin1String(key)).toString(); };
    const auto number = [&json](const char *key) { return json.value(QLatin1String(key)).toInteger(); };
    uuid = text("uuid");
    name = text("name");
    type = text("type");
    terminal_user_id = int(number("terminal_user_id"));
    legal_entity_id = int(number("legal_entity_id"));
    payment_type_id = int(number("payment_type_id"));
    // The JSON form carries data as text; only an object is taken.
    data = json.value(QLatin1String("data")).toObject();
    created_at = number("created_at");
    updated_at = number("updated_at");
    deleted_at = number("deleted_at");
}

QJsonObject IAcquiringDevice::jsonActions() const
{
    const int flags = actions();
    if (flags == 0)
        return {};
    return {{QStringLiteral("compare"), (flags & CompareAction) != 0}};
}

void IAcquiringDevice::hold()
{
    std::lock_guard lock(m_holdMutex);
    ++m_holds;
}

void IAcquiringDevice::release()
{
    bool drop = false;
    {
        std::lock_guard lock(m_holdMutex);
        drop = --m_holds == 0 && m_retired;
    }
    if (drop)
        deleteLater();
}

void IAcquiringDevice::retire()
{
    bool drop = false;
    {
        std::lock_guard lock(m_holdMutex);
        if (m_retired)
            return;
        m_retired = true;
        drop = m_holds == 0;
    }
    if (drop)
        delete this;
}

bool IAcquiringDevice::isRetired() const
{
    std::lock_guard lock(m_holdMutex);
    return m_retired;
}
