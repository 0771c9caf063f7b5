#include "IScannerDevice.h"

#include "records/DeviceRecord.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QStringList kColumns{
    QStringLiteral("uuid"), QStringLiteral("terminal_user_id"), QStringLiteral("name"),
    QStringLiteral("type"), QStringLiteral("data"),             QStringLiteral("created_at"),
    QStringLiteral("updated_at"), QStringLiteral("deleted_at"),
};

} // namespace

IScannerDevice::IScannerDevice(const QJsonObject &settings, QObject *parent)
    : QObject(parent)
    , name(settings.value(QLatin1String("name")).toString())
    , type(settings.value(QLatin1String("type")).toString())
{
}

IScannerDevice::IScannerDevice(const IScannerDevice &other)
    : QObject(nullptr)
    , SyncEntity(other)
    , terminal_user_id(other.terminal_user_id)
    , name(other.name)
    , type(other.type)
    , data(other.data)
    , created_at(other.created_at)
    , updated_at(other.updated_at)
    , deleted_at(other.deleted_at)
{
}

IScannerDevice &IScannerDevice::operator=(const IScannerDevice &other)
{
    if (this == &other)
        return *this;
    SyncEntity::operator=(other);
    terminal_user_id = other.terminal_user_id;
    name = other.name;
    type = other.type;
    data = other.data;
    created_at = other.created_at;
    updated_at = other.updated_at;
    deleted_at = other.deleted_at;
    return *this;
}

IScannerDevice::~IScannerDevice() = default;

void IScannerDevice::fromRow(const QSqlQuery &query)
{
    fromRecord(query.record());
}

void IScannerDevice::fromRecord(const QSqlRecord &record)
{
    DeviceRecord::readRecord(*this, record);
    type = record.value(QLatin1String("type")).toString();
}

QStringList IScannerDevice::columns() const
{
    return kColumns;
}

QVariantList IScannerDevice::toRow() const
{
    return DeviceRecord::row(*this, kColumns, [this](const QString &column) -> QVariant {
        Q_UNUSED(column)
        return DeviceRecord::nonNull(type);
    });
}

QJsonObject IScannerDevice::toJson() const
{
    return DeviceRecord::json(*this, kColumns, [this](const QString &key) -> QJsonValue {
        Q_UNUSED(key)
        return type;
    });
}

void IScannerDevice::fromJson(const QJsonObject &json)
{
    DeviceRecord::readJson(*this, json);
    type = json.value(QLatin1String("type")).toString();
}

QJsonObject IScannerDevice::jsonActions() const
{
    return {{QStringLiteral("calibrate"), actions().testFlag(Calibrate)}};
}

IScannerDevice::Action IScannerDevice::actionFromString(const QString &text)
{
    return text == QLatin1String("calibrate") ? Calibrate : NoAction;
}
