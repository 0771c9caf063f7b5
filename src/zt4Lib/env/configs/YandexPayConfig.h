#pragma once

#include "IConfig.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// The Yandex Pay QR payment service: access key, user token and the point's
// QR tables. Row key "yandex-pay-config"; the default record is all empty.
class YandexPayConfig : public IConfig
{
public:
    YandexPayConfig() = default;
    explicit YandexPayConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;
    QStringList secretKeys() const override;

    // "api-key"
    QString apiKey;
    // "user-token"
    QString userToken;
    // "qr_table_code": name and code ("key") of each QR table, in the row's order.
    QList<QPair<QString, QString>> qrTables;
};
