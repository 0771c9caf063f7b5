#include "BrokerMarkMigration.h"

namespace {
const QString kBrokerMarkTag = QStringLiteral("BrokerMarkMigration");
} // namespace

QString BrokerMarkMigration::name() const
{
    return kBrokerMarkTag;
}

bool BrokerMarkMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS broker_mark (id INTEGER PRIMARY KEY, sync_id INTEGER NOT NULL))sql"),
    };
    return applyUp(db, kBrokerMarkTag, statements);
}

bool BrokerMarkMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS broker_mark)sql"),
    };
    return applyDown(db, kBrokerMarkTag, statements);
}
