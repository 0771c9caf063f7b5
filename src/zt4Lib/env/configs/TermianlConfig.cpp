#include "TermianlConfig.h"

#include "ConfigReader.h"

TermianlConfig::TermianlConfig(const QJsonObject &json)
    : user_id(ConfigReader::readInt(json, QStringLiteral("user_id"), -1))
    , terminal_name(ConfigReader::readString(json, QStringLiteral("name")))
    , is_master(ConfigReader::readBool(json, QStringLiteral("is_master"), true))
    , theme(ConfigReader::readString(json, QStringLiteral("theme"), QStringLiteral("dark")))
    , lang(ConfigReader::readString(json, QStringLiteral("lang")))
    , max_api_error(ConfigReader::readInt(json, QStringLiteral("max_api_error"), 10))
    , check_online_timeout(ConfigReader::readInt(json, QStringLiteral("check_online_timeout"), 60000))
    , is_group_receipt_item(ConfigReader::readBool(json, QStringLiteral("is_group_receipt_item"), true))
    , is_full_dump(ConfigReader::readBool(json, QStringLiteral("is_full_dump"), false))
    , is_winter_design(ConfigReader::readBool(json, QStringLiteral("is_winter_design"), true))
{
}

QString TermianlConfig::name() const
{
    return QStringLiteral("terminal");
}

QJsonObject TermianlConfig::toJSON() const
{
    return {
        {QStringLiteral("user_id"), user_id},
        {QStringLiteral("name"), terminal_name},
        {QStringLiteral("is_master"), is_master},
        {QStringLiteral("theme"), theme},
        {QStringLiteral("lang"), lang},
        {QStringLiteral("max_api_error"), max_api_error},
        {QStringLiteral("check_online_timeout"), check_online_timeout},
        {QStringLiteral("is_group_receipt_item"), is_group_receipt_item},
        {QStringLiteral("is_full_dump"), is_full_dump},
        {QStringLiteral("is_winter_design"), is_winter_design},
    };
}
