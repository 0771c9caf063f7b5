#include "YandexPayConfig.h"

#include "ConfigReader.h"

#include <QJsonArray>

namespace {
const QString kApiKey = QStringLiteral("api-key");
const QString kUserToken = QStringLiteral("user-token");
const QString kTables = QStringLiteral("qr_table_code");
const QString kTableName = QStringLiteral("name");
const QString kTableKey = QStringLiteral("key");
} // namespace

YandexPayConfig::YandexPayConfig(const QJsonObject &json)
    : apiKey(ConfigReader::readString(json, kApiKey))
    , userToken(ConfigReader::readString(json, kUserToken))
{
    // A non-array gives no tables; a non-object element reads as a table with empty texts.
    const QJsonArray tables = json.value(kTables).toArray();
    for (const QJsonValue &element : tables) {
        const QJsonObject table = element.toObject();
        qrTables.append({ConfigReader::readString(table, kTableName), ConfigReader::readString(table, kTableKey)});
    }
}

QString YandexPayConfig::name() const
{
    return QStringLiteral("yandex-pay-config");
}

QJsonObject YandexPayConfig::toJSON() const
{
    QJsonArray tables;
    for (const auto &table : qrTables)
        tables.append(QJsonObject{{kTableName, table.first}, {kTableKey, table.second}});
    return {
        {kApiKey, apiKey},
        {kUserToken, userToken},
        {kTables, tables},
    };
}

QStringList YandexPayConfig::secretKeys() const
{
    return {kApiKey, kUserToken};
}
