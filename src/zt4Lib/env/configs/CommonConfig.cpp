#include "CommonConfig.h"

#include "BuiltInSettings.h"
#include "ConfigReader.h"

#include <QJsonDocument>

namespace {

int digitsFromText(const QJsonObject &json)
{
    const QJsonValue value = json.value(QStringLiteral("currency_digits"));
    if (!value.isString())
        return 0;
    bool ok = false;
    const int digits = value.toString().toInt(&ok, 10);
    return ok ? digits : 0;
}

QJsonArray countriesFromText(const QJsonObject &json)
{
    const QJsonValue value = json.value(QStringLiteral("available_phone_countries"));
    if (!value.isString())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    return document.isArray() ? document.array() : QJsonArray();
}

} // namespace

CommonConfig::CommonConfig()
    : support_phone(BuiltInSettings::supportPhone())
{
}

CommonConfig::CommonConfig(const QJsonObject &json)
    : available_phone_countries(countriesFromText(json))
    , client_id(ConfigReader::readInt(json, QStringLiteral("client_id"), -1))
    , domain_id(ConfigReader::readInt(json, QStringLiteral("domain_id"), -1))
    , partner_email(ConfigReader::readString(json, QStringLiteral("partner_email")))
    , partner_name(ConfigReader::readString(json, QStringLiteral("partner_name")))
    , partner_phone(ConfigReader::readString(json, QStringLiteral("partner_phone")))
    , receipt_image_base64(ConfigReader::readString(json, QStringLiteral("receipt_image_base64")))
    , logo(ConfigReader::readString(json, QStringLiteral("logo")))
    , currency_code(ConfigReader::readString(json, QStringLiteral("currency_code")))
    , currency_name(ConfigReader::readString(json, QStringLiteral("currency_name")))
    , currency_symbol(ConfigReader::readString(json, QStringLiteral("currency_symbol")))
    , currency_digits(digitsFromText(json))
{
    // The setting is read only when the row does not give the phone.
    const QJsonValue phone = json.value(QStringLiteral("support_phone"));
    support_phone = phone.isString() ? phone.toString() : BuiltInSettings::supportPhone();
}

QString CommonConfig::name() const
{
    return QStringLiteral("common");
}

QJsonObject CommonConfig::toJSON() const
{
    return {
        {QStringLiteral("available_phone_countries"), available_phone_countries},
        {QStringLiteral("client_id"), client_id},
        {QStringLiteral("domain_id"), domain_id},
        {QStringLiteral("partner_email"), partner_email},
        {QStringLiteral("partner_name"), partner_name},
        {QStringLiteral("partner_phone"), partner_phone},
        {QStringLiteral("receipt_image_base64"), receipt_image_base64},
        {QStringLiteral("support_phone"), support_phone},
        {QStringLiteral("logo"), logo},
        {QStringLiteral("currency_code"), currency_code},
        {QStringLiteral("currency_name"), currency_name},
        {QStringLiteral("currency_symbol"), currency_symbol},
        {QStringLiteral("currency_digits"), currency_digits},
    };
}
