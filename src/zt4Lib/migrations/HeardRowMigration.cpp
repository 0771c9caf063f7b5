#include "HeardRowMigration.h"

namespace {
const QString kHeardRowTag = QStringLiteral("HeardRowMigration");
} // namespace

QString HeardRowMigration::name() const
{
    return kHeardRowTag;
}

bool HeardRowMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS heard_row (uuid TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, heard_at INTEGER NOT NULL, sent_whole INTEGER NOT NULL DEFAULT 0))sql"),
    };
    return applyUp(db, kHeardRowTag, statements);
}

bool HeardRowMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS heard_row)sql"),
    };
    return applyDown(db, kHeardRowTag, statements);
}
