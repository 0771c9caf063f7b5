#include "TipsConfig.h"

#include "ConfigReader.h"

TipsConfig::TipsConfig(const QJsonObject &json)
    : is_active(ConfigReader::readBool(json, QStringLiteral("is_active"), false))
    , type(ConfigReader::readString(json, QStringLiteral("type")))
    , general_code(ConfigReader::readString(json, QStringLiteral("general_code")))
    , command_code(ConfigReader::readString(json, QStringLiteral("command_code")))
{
}

QString TipsConfig::name() const
{
    return QStringLiteral("tips-config");
}

QJsonObject TipsConfig::toJSON() const
{
    return {
        {QStringLiteral("is_active"), is_active},
        {QStringLiteral("type"), type},
        {QStringLiteral("general_code"), general_code},
        {QStringLiteral("command_code"), command_code},
    };
}
