#pragma once

#include "SyncEntity.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

// The columns every card terminal's, scale's and scanner's row shares (uuid,
// terminal_user_id, name, data, created_at, updated_at, deleted_at), read and written
// one way for each kind; the kind gives its own columns' values. The table and the
// back office keep "data" as indented JSON text; an empty text is a text in the row,
// never NULL.
namespace DeviceRecord {

QString dataText(const QJsonObject &data);
// An object, or an empty one for anything else.
QJsonObject dataObject(const QString &text);
QString nonNull(const QString &text);
bool isShared(const QString &column);

template <class Device>
QVariant sharedRowValue(const Device &device, const QString &column)
{
    if (column == QLatin1String("uuid"))
        return DeviceRecord::nonNull(device.uuid);
    if (column == QLatin1String("terminal_user_id"))
        return SyncEntity::rowValue(device.terminal_user_id);
    if (column == QLatin1String("name"))
        return DeviceRecord::nonNull(device.name);
    if (column == QLatin1String("data"))
        return dataText(device.data);
    if (column == QLatin1String("created_at"))
        return QVariant(device.created_at);
    if (column == QLatin1String("updated_at"))
        return QVariant(device.updated_at);
    return SyncEntity::rowValue(device.deleted_at);
}

template <class Device>
QJsonValue sharedJsonValue(const Device &device, const QString &key)
{
    if (key == QLatin1String("uuid"))
        return device.uuid;
    if (key == QLatin1String("terminal_user_id"))
        return SyncEntity::jsonValue(device.terminal_user_id);
    if (key == QLatin1String("name"))
        return device.name;
    if (key == QLatin1String("data"))
        return dataText(device.data);
    if (key == QLatin1String("created_at"))
        return device.created_at;
    if (key == QLatin1String("updated_at"))
        return device.updated_at;
    return SyncEntity::jsonValue(device.deleted_at);
}

// One value per column, in the order of columns; own gives those of the kind.
template <class Device>
QVariantList row(const Device &device, const QStringList &columns, const std::function<QVariant(const QString &)> &own)
{
    QVariantList values;
    values.reserve(columns.size());
    for (const QString &column : columns)
        values.append(isShared(column) ? sharedRowValue(device, column) : own(column));
    return values;
}

template <class Device>
QJsonObject json(const Device &device, const QStringList &columns, const std::function<QJsonValue(const QString &)> &own)
{
    QJsonObject object;
    for (const QString &column : columns)
        object.insert(column, isShared(column) ? sharedJsonValue(device, column) : own(column));
    return object;
}

template <class Device>
void readRecord(Device &device, const QSqlRecord &record)
{
    const auto value = [&record](const char *column) { return record.value(QLatin1String(column)); };
    device.uuid = value("uuid").toString();
    device.name = value("name").toString();
    device.terminal_user_id = value("terminal_user_id").toInt();
    device.data = dataObject(value("data").toString());
    device.created_at = value("created_at").toLongLong();
    device.updated_at = value("updated_at").toLongLong();
    device.deleted_at = value("deleted_at").toLongLong();
}

template <class Device>
void readJson(Device &device, const QJsonObject &json)
{
    const auto number = [&json](const char *key) { return json.value(QLatin1String(key)).toInteger(); };
    device.uuid = json.value(QLatin1String("uuid")).toString();
    device.name = json.value(QLatin1String("name")).toString();
    device.terminal_user_id = int(number("terminal_user_id"));
    // The JSON form carries data as text; only an object is taken.
    device.data = json.value(QLatin1String("data")).toObject();
    device.created_at = number("created_at");
    device.updated_at = number("updated_at");
    device.deleted_at = number("deleted_at");
}

} // namespace DeviceRecord
