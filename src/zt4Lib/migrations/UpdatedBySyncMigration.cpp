#include "UpdatedBySyncMigration.h"

namespace {
const QString kUpdatedBySyncTag = QStringLiteral("UpdatedBySyncMigration");
const QString kSync = QStringLiteral("sync");
const QString kSyncRename = QStringLiteral("sync_rename");
} // namespace

QString UpdatedBySyncMigration::name() const
{
    return kUpdatedBySyncTag;
}

bool UpdatedBySyncMigration::up(const QSqlDatabase &db)
{
    static const QStringList rebuild = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS sync_rename (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT NOT NULL, entity_uuid TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, is_sync NUMERIC NOT NULL, updated_by INTEGER, updated_at INTEGER))sql"),
        QStringLiteral(R"sql(INSERT INTO sync_rename (uuid, entity_uuid, name, body, is_sync) SELECT uuid, entity_uuid, name, body, is_sync FROM sync ORDER BY rowid)sql"),
        QStringLiteral(R"sql(DROP TABLE sync)sql"),
        QStringLiteral(R"sql(ALTER TABLE sync_rename RENAME TO sync)sql"),
    };
    static const QStringList finishRename = {
        QStringLiteral(R"sql(ALTER TABLE sync_rename RENAME TO sync)sql"),
    };
    static const QStringList dropStaleCopy = {
        QStringLiteral(R"sql(DROP TABLE sync_rename)sql"),
    };

    logDebug(kUpdatedBySyncTag, QStringLiteral("up start"));
    // Files of earlier builds, which rebuilt the queue outside a transaction,
    // may hold what an interrupted rebuild left: a copy beside the untouched
    // queue (dropped and made again, so no change is queued twice), or only
    // the copy, which holds the whole queue and just needs its name back.
    QStringList statements = rebuild;
    if (tableExists(db, kSyncRename)) {
        if (tableExists(db, kSync))
            statements = dropStaleCopy + rebuild;
        else
            statements = finishRename;
    }
    if (!runUntilFailure(db, kUpdatedBySyncTag, QStringLiteral("up"), statements))
        return false;
    logDebug(kUpdatedBySyncTag, QStringLiteral("up end"));
    return true;
}

bool UpdatedBySyncMigration::down(const QSqlDatabase &db)
{
    // The rebuilt queue stays as it is.
    return applyDown(db, kUpdatedBySyncTag, {});
}
