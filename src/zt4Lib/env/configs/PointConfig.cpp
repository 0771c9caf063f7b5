#include "PointConfig.h"

#include "ConfigReader.h"

PointConfig::PointConfig(const QJsonObject &json)
    : id(ConfigReader::readInt(json, QStringLiteral("id"), -1))
    , point_name(ConfigReader::readString(json, QStringLiteral("name")))
    , address(ConfigReader::readString(json, QStringLiteral("address")))
    , timezone(ConfigReader::readString(json, QStringLiteral("timezone")))
    , receipt_image_base64(ConfigReader::readString(json, QStringLiteral("receipt_image_base64")))
    , check_markcode_mode(ConfigReader::readString(json, QStringLiteral("check_markcode_mode"), QStringLiteral("basic")))
    , is_quick_service(ConfigReader::readBool(json, QStringLiteral("is_quick_service"), false))
    , is_send_to_work(ConfigReader::readBool(json, QStringLiteral("is_send_to_work"), false))
    , is_module_finance(ConfigReader::readBool(json, QStringLiteral("is_module_finance"), false))
    , is_skip_markcode(ConfigReader::readBool(json, QStringLiteral("is_skip_markcode"), false))
    , is_module_kitchen(ConfigReader::readBool(json, QStringLiteral("is_module_kitchen"), false))
    , enable_bonus_replenishment_when_bonus_payment(
          ConfigReader::readBool(json, QStringLiteral("enable_bonus_replenishment_when_bonus_payment"), false))
    , is_print_order_number_on_fiscal(ConfigReader::readBool(json, QStringLiteral("is_print_order_number_on_fiscal"), false))
    , markcode_online_is_test(ConfigReader::readBool(json, QStringLiteral("markcode_online_is_test"), false))
    , markcode_online_timeout(ConfigReader::readInt(json, QStringLiteral("markcode_online_timeout"), 1500))
    , payment_schema(ConfigReader::readString(json, QStringLiteral("payment_schema"), QStringLiteral("standard")))
    , main_terminal_uuid(ConfigReader::readString(json, QStringLiteral("main_terminal_uuid")))
{
}

QString PointConfig::name() const
{
    return QStringLiteral("point");
}

QJsonObject PointConfig::toJSON() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), point_name},
        {QStringLiteral("address"), address},
        {QStringLiteral("timezone"), timezone},
        {QStringLiteral("receipt_image_base64"), receipt_image_base64},
        {QStringLiteral("check_markcode_mode"), check_markcode_mode},
        {QStringLiteral("is_quick_service"), is_quick_service},
        {QStringLiteral("is_send_to_work"), is_send_to_work},
        {QStringLiteral("is_module_finance"), is_module_finance},
        {QStringLiteral("is_skip_markcode"), is_skip_markcode},
        {QStringLiteral("is_module_kitchen"), is_module_kitchen},
        {QStringLiteral("enable_bonus_replenishment_when_bonus_payment"), enable_bonus_replenishment_when_bonus_payment},
        {QStringLiteral("is_print_order_number_on_fiscal"), is_print_order_number_on_fiscal},
        {QStringLiteral("markcode_online_is_test"), markcode_online_is_test},
        {QStringLiteral("markcode_online_timeout"), markcode_online_timeout},
        {QStringLiteral("payment_schema"), payment_schema},
        {QStringLiteral("main_terminal_uuid"), main_terminal_uuid},
    };
}
