#pragma once

#include <QJsonObject>
#include <QString>

// One device of the point heard through its heartbeat.
struct MqttDevice
{
    QString name;
    QString uuid;
    QString type;
    // This terminal's clock when the heartbeat was read, seconds since the epoch.
    qint64 lastHeartbeat = 0;
    bool isMaster = false;

    // Missing or mistyped keys give empty texts and false; lastHeartbeat is now.
    static MqttDevice fromJson(const QJsonObject &json);
};
