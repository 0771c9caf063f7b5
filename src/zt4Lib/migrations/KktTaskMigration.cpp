#include "KktTaskMigration.h"

namespace {
const QString kKktTaskTag = QStringLiteral("KktTaskMigration");
} // namespace

QString KktTaskMigration::name() const
{
    return kKktTaskTag;
}

// Tasks journalled before the change keep their time as created_at; their
// register is not known by uuid, so kkt_uuid is left empty.
bool KktTaskMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS kkt_task_new)sql"),
        QStringLiteral(R"sql(CREATE TABLE kkt_task_new (uuid TEXT PRIMARY KEY, kkt_name TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, answer TEXT DEFAULT '{}', error_code INTEGER, error_message TEXT, is_completed NUMERIC NOT NULL, kkt_uuid TEXT NOT NULL, completed_at INTEGER, created_by INTEGER, created_at INTEGER NOT NULL, updated_at INTEGER, UNIQUE("uuid" ASC) ON CONFLICT REPLACE))sql"),
        QStringLiteral(R"sql(INSERT INTO kkt_task_new (uuid, kkt_name, name, body, answer, error_code, error_message, is_completed, kkt_uuid, created_at) SELECT uuid, kkt_name, name, body, answer, error_code, error_message, is_completed, '', timestamp FROM kkt_task ORDER BY rowid)sql"),
        QStringLiteral(R"sql(DROP TABLE kkt_task)sql"),
        QStringLiteral(R"sql(ALTER TABLE kkt_task_new RENAME TO kkt_task)sql"),
    };
    return applyUp(db, kKktTaskTag, statements);
}

// Gives back the journal of the initial schema with its rows: the task time
// comes back from created_at, the fiscal number as empty text. Stops at the
// first failure, since dropping the journal without its copy would lose it.
bool KktTaskMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS kkt_task_old)sql"),
        QStringLiteral(R"sql(CREATE TABLE kkt_task_old (uuid TEXT PRIMARY KEY, kkt_name TEXT NOT NULL, name TEXT NOT NULL, body TEXT NOT NULL, answer TEXT DEFAULT '{}', error_code INTEGER, error_message TEXT, is_completed NUMERIC NOT NULL, kkt_fiskalnumber TEXT NOT NULL, timestamp INTEGER NOT NULL, UNIQUE("uuid" ASC) ON CONFLICT REPLACE))sql"),
        QStringLiteral(R"sql(INSERT INTO kkt_task_old (uuid, kkt_name, name, body, answer, error_code, error_message, is_completed, kkt_fiskalnumber, timestamp) SELECT uuid, kkt_name, name, body, answer, error_code, error_message, is_completed, '', created_at FROM kkt_task ORDER BY rowid)sql"),
        QStringLiteral(R"sql(DROP TABLE kkt_task)sql"),
        QStringLiteral(R"sql(ALTER TABLE kkt_task_old RENAME TO kkt_task)sql"),
    };
    logDebug(kKktTaskTag, QStringLiteral("down start"));
    if (!runUntilFailure(db, kKktTaskTag, QStringLiteral("down"), statements))
        execute(db, QStringLiteral(R"sql(DROP TABLE IF EXISTS kkt_task_old)sql"));
    logDebug(kKktTaskTag, QStringLiteral("down end"));
    return true;
}
