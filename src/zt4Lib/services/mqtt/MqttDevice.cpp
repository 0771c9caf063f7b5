#include "MqttDevice.h"

#include <QDateTime>
#include <QJsonValue>

MqttDevice MqttDevice::fromJson(const QJsonObject &json)
{
    MqttDevice device;
    device.name = json.value(QStringLiteral("name")).toString();
    device.uuid = json.value(QStringLiteral("uuid")).toString();
    device.type = json.value(QStringLiteral("type")).toString();
    device.isMaster = json.value(QStringLiteral("is_master")).toBool(false);
    device.userId = json.value(QStringLiteral("user_id")).toInt(0);
    device.lastHeartbeat = QDateTime::currentSecsSinceEpoch();
    return device;
}
