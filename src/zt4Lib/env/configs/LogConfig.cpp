#include "LogConfig.h"

#include "ConfigReader.h"

LogConfig::LogConfig(const QJsonObject &json)
    : enabled(ConfigReader::readBool(json, QStringLiteral("enabled"), true))
    , push_lvl(ConfigReader::readInt(json, QStringLiteral("push_lvl"), 2))
    , period_push_ms(ConfigReader::readInt(json, QStringLiteral("period_push_ms"), 30000))
    , url(ConfigReader::readString(json, QStringLiteral("url")))
{
}

QString LogConfig::name() const
{
    return QStringLiteral("log-config");
}

QJsonObject LogConfig::toJSON() const
{
    return {
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("push_lvl"), push_lvl},
        {QStringLiteral("period_push_ms"), period_push_ms},
        {QStringLiteral("url"), url},
    };
}
