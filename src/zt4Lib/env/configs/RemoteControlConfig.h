#pragma once

#include "IConfig.h"

#include <QJsonObject>
#include <QString>

// The remote-support server. Row key "remote-control-config". Address and
// token default to BuiltInSettings, in a default-constructed record as well.
class RemoteControlConfig : public IConfig
{
public:
    RemoteControlConfig();
    explicit RemoteControlConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;
    QStringList secretKeys() const override;

    bool enabled = true;
    // Base URL (scheme, host and port) of the remote-support server.
    QString host;
    // Sent as the bearer token.
    QString token;
};
