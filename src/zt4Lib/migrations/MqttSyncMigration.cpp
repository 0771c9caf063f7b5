#include "MqttSyncMigration.h"

namespace {
const QString kMqttSyncTag = QStringLiteral("MqttSyncMigration");
} // namespace

QString MqttSyncMigration::name() const
{
    return kMqttSyncTag;
}

bool MqttSyncMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS mqtt_sync (uuid TEXT NOT NULL, entity_uuid TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, is_sync NUMERIC NOT NULL))sql"),
    };
    return applyUp(db, kMqttSyncTag, statements);
}

bool MqttSyncMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS mqtt_sync)sql"),
    };
    return applyDown(db, kMqttSyncTag, statements);
}
