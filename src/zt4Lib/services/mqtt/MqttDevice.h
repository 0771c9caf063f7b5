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
    // A terminal's back-office user id, by which the point's devices name their terminal; 0 when
    // the heartbeat carries none (an earlier build's).
    int userId = 0;

    // Missing or mistyped keys give empty texts and false; lastHeartbeat is now.
    static MqttDevice fromJson(const QJsonObject &json);
};
