#include "ClientTotalSpentMigration.h"

namespace {
const QString kClientTotalSpentTag = QStringLiteral("ClientTotalSpentMigration");
} // namespace

QString ClientTotalSpentMigration::name() const
{
    return kClientTotalSpentTag;
}

bool ClientTotalSpentMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE client ADD COLUMN total_spent INTEGER)sql"),
    };
    return applyUp(db, kClientTotalSpentTag, statements);
}

bool ClientTotalSpentMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE client DROP COLUMN total_spent)sql"),
    };
    return applyDown(db, kClientTotalSpentTag, statements);
}
