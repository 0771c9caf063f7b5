#include "SyncLookupIndexMigration.h"

namespace {
const QString kSyncLookupIndexTag = QStringLiteral("SyncLookupIndexMigration");
} // namespace

QString SyncLookupIndexMigration::name() const
{
    return kSyncLookupIndexTag;
}

bool SyncLookupIndexMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS sync_entity_uuid ON sync (entity_uuid))sql"),
    };
    return applyUp(db, kSyncLookupIndexTag, statements);
}

bool SyncLookupIndexMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP INDEX IF EXISTS sync_entity_uuid)sql"),
    };
    return applyDown(db, kSyncLookupIndexTag, statements);
}
