#include "services/scale/IScaleDevice.h"

#include "records/DeviceRecord.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QStringList kColumns{
    QStringLiteral("uuid"),       QStringLiteral("terminal_user_id"), QStringLiteral("protocol"),
    QStringLiteral("is_active"),  QStringLiteral("is_auto_weight"),   QStringLiteral("name"),
    QStringLiteral("data"),       QStringLiteral("created_at"),       QStringLiteral("updated_at"),
    QStringLiteral("deleted_at"),
};

} // namespace

IScaleDevice::IScaleDevice(QObject *parent) : QObject(parent)
{
}

IScaleDevice::IScaleDevice(const QJsonObject &settings, QObject *parent)
    : QObject(parent)
    , protocol(settings.value(QLatin1String("protocol")).toString())
    , name(settings.value(QLatin1String("name")).toString())
    , is_active(settings.value(QLatin1String("is_active")).toBool())
    , is_auto_weight(settings.value(QLatin1String("is_auto_weight")).toBool())
{
}

IScaleDevice::~IScaleDevice() = default;

QStringList IScaleDevice::columns() const
{
    return kColumns;
}

QVariantList IScaleDevice::toRow() const
{
    return DeviceRecord::row(*this, kColumns, [this](const QString &column) -> QVariant {
        if (column == QLatin1String("protocol"))
            return DeviceRecord::nonNull(protocol);
        return QVariant((column == QLatin1String("is_active") ? is_active : is_auto_weight) ? 1 : 0);
    });
}

QJsonObject IScaleDevice::toJson() const
{
    return DeviceRecord::json(*this, kColumns, [this](const QString &key) -> QJsonValue {
        if (key == QLatin1String("protocol"))
            return protocol;
        return key == QLatin1String("is_active") ? is_active : is_auto_weight;
    });
}

void IScaleDevice::fromRow(const QSqlQuery &query)
{
    fromRecord(query.record());
}

void IScaleDevice::fromRecord(const QSqlRecord &record)
{
    DeviceRecord::readRecord(*this, record);
    protocol = record.value(QLatin1String("protocol")).toString();
    is_active = record.value(QLatin1String("is_active")).toBool();
    is_auto_weight = record.value(QLatin1String("is_auto_weight")).toBool();
}

void IScaleDevice::fromJson(const QJsonObject &json)
{
    DeviceRecord::readJson(*this, json);
    protocol = json.value(QLatin1String("protocol")).toString();
    is_active = json.value(QLatin1String("is_active")).toBool();
    is_auto_weight = json.value(QLatin1String("is_auto_weight")).toBool();
}
