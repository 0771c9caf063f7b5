#include "RemoteControlConfig.h"

#include "BuiltInSettings.h"
#include "ConfigReader.h"

RemoteControlConfig::RemoteControlConfig()
    : host(BuiltInSettings::remoteControlHost())
    , token(BuiltInSettings::remoteControlToken())
{
}

RemoteControlConfig::RemoteControlConfig(const QJsonObject &json)
    : enabled(ConfigReader::readBool(json, QStringLiteral("enabled"), true))
{
    const QJsonValue hostValue = json.value(QStringLiteral("host"));
    host = hostValue.isString() ? hostValue.toString() : BuiltInSettings::remoteControlHost();
    const QJsonValue tokenValue = json.value(QStringLiteral("token"));
    token = tokenValue.isString() ? tokenValue.toString() : BuiltInSettings::remoteControlToken();
}

QString RemoteControlConfig::name() const
{
    return QStringLiteral("remote-control-config");
}

QJsonObject RemoteControlConfig::toJSON() const
{
    return {
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("host"), host},
        {QStringLiteral("token"), token},
    };
}

QStringList RemoteControlConfig::secretKeys() const
{
    return {QStringLiteral("token")};
}
