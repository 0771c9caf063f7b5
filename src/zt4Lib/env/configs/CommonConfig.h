#pragma once

#include "IConfig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The account: client and domain ids, partner contacts, support phone, logo,
// currency and the phone countries. Row key "common".
class CommonConfig : public IConfig
{
public:
    CommonConfig();
    explicit CommonConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;

    // The row carries the array as JSON text inside a string.
    QJsonArray available_phone_countries;
    int client_id = -1;
    int domain_id = -1;
    QString partner_email;
    QString partner_name;
    QString partner_phone;
    QString receipt_image_base64;
    // Falls back to the support phone setting (BuiltInSettings).
    QString support_phone;
    QString logo;
    QString currency_code;
    QString currency_name;
    QString currency_symbol;
    // The row carries it as decimal text.
    int currency_digits = 0;
};
