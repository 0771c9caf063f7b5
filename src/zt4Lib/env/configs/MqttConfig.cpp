#include "MqttConfig.h"

#include "BuiltInSettings.h"
#include "ConfigReader.h"

namespace {

// Reads the setting only when the row has no text under the key.
QString textOrSetting(const QJsonObject &json, const QString &key, QString (*setting)())
{
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : setting();
}

} // namespace

MqttConfig::MqttConfig(const QJsonObject &json)
    : enabled(ConfigReader::readBool(json, QStringLiteral("enabled"), false))
    , host(textOrSetting(json, QStringLiteral("host"), &BuiltInSettings::mqttHost))
    , port(ConfigReader::readInt(json, QStringLiteral("port"), 1883))
    , login(textOrSetting(json, QStringLiteral("login"), &BuiltInSettings::mqttLogin))
    , password(textOrSetting(json, QStringLiteral("password"), &BuiltInSettings::mqttPassword))
    , offline_check_timeout(ConfigReader::readInt(json, QStringLiteral("offline_check_timeout"), 30000))
{
}

QString MqttConfig::name() const
{
    return QStringLiteral("mqtt-config");
}

QJsonObject MqttConfig::toJSON() const
{
    return {
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("host"), host},
        {QStringLiteral("port"), port},
        {QStringLiteral("login"), login},
        {QStringLiteral("password"), password},
        {QStringLiteral("offline_check_timeout"), offline_check_timeout},
    };
}

QStringList MqttConfig::secretKeys() const
{
    return {QStringLiteral("login"), QStringLiteral("password")};
}
