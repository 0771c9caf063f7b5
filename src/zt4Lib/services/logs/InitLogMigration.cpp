#include "InitLogMigration.h"

#include <QSqlQuery>

namespace {
bool run(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    return query.exec(statement);
}
} // namespace

QString InitLogMigration::name() const
{
    return QStringLiteral("InitLogMigration");
}

bool InitLogMigration::up(const QSqlDatabase &db)
{
    if (!run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS migrations (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                "name TEXT NOT NULL)")))
        return false;
    return run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS logs (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                                  "timestamp INTEGER NOT NULL,level INTEGER NOT NULL,message TEXT NOT NULL,"
                                  "file TEXT,line NUMERIC NOT NULL,function TEXT NOT NULL,is_sync INTEGER NOT NULL)"));
}

bool InitLogMigration::down(const QSqlDatabase &db)
{
    const bool migrations = run(db, QStringLiteral("DROP TABLE IF EXISTS migrations"));
    const bool logs = run(db, QStringLiteral("DROP TABLE IF EXISTS logs"));
    return migrations && logs;
}
