#include "SyncConfig.h"

#include "ConfigReader.h"

SyncConfig::SyncConfig(const QJsonObject &json)
    : enabled(ConfigReader::readBool(json, QStringLiteral("enabled"), true))
    , http_sync_ms(ConfigReader::readInt(json, QStringLiteral("http_sync_ms"), 30000))
    , rows_to_sent(ConfigReader::readInt(json, QStringLiteral("rows_to_sent"), 100))
{
}

QString SyncConfig::name() const
{
    return QStringLiteral("sync-config");
}

QJsonObject SyncConfig::toJSON() const
{
    return {
        {QStringLiteral("enabled"), enabled},
        {QStringLiteral("http_sync_ms"), http_sync_ms},
        {QStringLiteral("rows_to_sent"), rows_to_sent},
    };
}
