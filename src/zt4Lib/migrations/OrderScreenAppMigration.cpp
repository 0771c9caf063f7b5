#include "OrderScreenAppMigration.h"

namespace {
const QString kName = QStringLiteral("OrderScreenMigration");
} // namespace

QString OrderScreenAppMigration::name() const
{
    return kName;
}

bool OrderScreenAppMigration::up(const QSqlDatabase &db)
{
    logDebug(kName, QStringLiteral("up start"));
    const bool ok = execute(db, QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS order_screen_app (uuid TEXT PRIMARY KEY, name TEXT, data TEXT, terminal_user_id INTEGER, created_by INTEGER, created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, UNIQUE("uuid" ASC) ON CONFLICT REPLACE))sql"));
    logDebug(kName, QStringLiteral("up end"));
    return ok;
}

bool OrderScreenAppMigration::down(const QSqlDatabase &db)
{
    return applyDown(db, kName, {QStringLiteral(R"sql(DROP TABLE IF EXISTS order_screen_app)sql")});
}
