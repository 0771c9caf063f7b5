#include "IAcquiringDevice.h"

#include "records/DeviceRecord.h"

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
    return DeviceRecord::row(*this, kColumns, [this](const QString &column) -> QVariant {
        if (column == QLatin1String("type"))
            return DeviceRecord::nonNull(type);
        return QVariant(column == QLatin1String("legal_entity_id") ? legal_entity_id : payment_type_id);
    });
}

QJsonObject IAcquiringDevice::toJson() const
{
    return DeviceRecord::json(*this, kColumns, [this](const QString &key) -> QJsonValue {
        if (key == QLatin1String("type"))
            return type;
        return key == QLatin1String("legal_entity_id") ? legal_entity_id : payment_type_id;
    });
}

void IAcquiringDevice::fromRow(const QSqlQuery &query)
{
    fromRecord(query.record());
}

void IAcquiringDevice::fromRecord(const QSqlRecord &record)
{
    DeviceRecord::readRecord(*this, record);
    type = record.value(QLatin1String("type")).toString();
    legal_entity_id = record.value(QLatin1String("legal_entity_id")).toInt();
    payment_type_id = record.value(QLatin1String("payment_type_id")).toInt();
}

void IAcquiringDevice::fromJson(const QJsonObject &json)
{
    DeviceRecord::readJson(*this, json);
    type = json.value(QLatin1String("type")).toString();
    legal_entity_id = int(json.value(QLatin1String("legal_entity_id")).toInteger());
    payment_type_id = int(json.value(QLatin1String("payment_type_id")).toInteger());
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
