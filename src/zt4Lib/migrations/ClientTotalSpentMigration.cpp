#include "ClientTotalSpentMigration.h"

namespace {
const QString kTag = QStringLiteral("ClientTotalSpentMigration");
} // namespace

QString ClientTotalSpentMigration::name() const
{
    return kTag;
}

bool ClientTotalSpentMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE client ADD COLUMN total_spent INTEGER)sql"),
    };
    return applyUp(db, kTag, statements);
}

bool ClientTotalSpentMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE client DROP COLUMN total_spent)sql"),
    };
    return applyDown(db, kTag, statements);
}
