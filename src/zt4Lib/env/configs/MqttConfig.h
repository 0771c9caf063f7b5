#pragma once

#include "IConfig.h"

#include <QJsonObject>
#include <QString>

// The broker connection of the exchange between terminals. Row key
// "mqtt-config". A row without host, login or password takes them from
// BuiltInSettings; a default-constructed record is disabled and empty.
class MqttConfig : public IConfig
{
public:
    MqttConfig() = default;
    explicit MqttConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;
    QStringList secretKeys() const override;

    bool enabled = false;
    QString host;
    int port = 1883;
    QString login;
    QString password;
    int offline_check_timeout = 30000;
};
