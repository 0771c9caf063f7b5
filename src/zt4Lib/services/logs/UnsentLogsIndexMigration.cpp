#include "UnsentLogsIndexMigration.h"

#include <QSqlQuery>

QString UnsentLogsIndexMigration::name() const
{
    return QStringLiteral("UnsentLogsIndexMigration");
}

bool UnsentLogsIndexMigration::up(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS logs_unsent ON logs (id) WHERE is_sync = 0"));
}

bool UnsentLogsIndexMigration::down(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("DROP INDEX IF EXISTS logs_unsent"));
}
