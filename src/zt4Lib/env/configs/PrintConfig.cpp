#include "PrintConfig.h"

#include "ConfigReader.h"

PrintConfig::PrintConfig(const QJsonObject &json)
    : is_print_point_name(ConfigReader::readBool(json, QStringLiteral("is_print_point_name"), false))
    , is_print_point_address(ConfigReader::readBool(json, QStringLiteral("is_print_point_address"), false))
    , is_print_wifi(ConfigReader::readBool(json, QStringLiteral("is_print_wifi"), false))
    , wifi_name(ConfigReader::readString(json, QStringLiteral("wifi_name")))
    , wifi_password(ConfigReader::readString(json, QStringLiteral("wifi_password")))
{
}

QString PrintConfig::name() const
{
    return QStringLiteral("print-config");
}

QJsonObject PrintConfig::toJSON() const
{
    return {
        {QStringLiteral("is_print_point_name"), is_print_point_name},
        {QStringLiteral("is_print_point_address"), is_print_point_address},
        {QStringLiteral("is_print_wifi"), is_print_wifi},
        {QStringLiteral("wifi_name"), wifi_name},
        {QStringLiteral("wifi_password"), wifi_password},
    };
}

QStringList PrintConfig::secretKeys() const
{
    return {QStringLiteral("wifi_password")};
}
