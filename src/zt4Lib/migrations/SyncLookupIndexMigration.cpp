#include "SyncLookupIndexMigration.h"

namespace {
const QString kTag = QStringLiteral("SyncLookupIndexMigration");
} // namespace

QString SyncLookupIndexMigration::name() const
{
    return kTag;
}

bool SyncLookupIndexMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS sync_entity_uuid ON sync (entity_uuid))sql"),
    };
    return applyUp(db, kTag, statements);
}

bool SyncLookupIndexMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP INDEX IF EXISTS sync_entity_uuid)sql"),
    };
    return applyDown(db, kTag, statements);
}
