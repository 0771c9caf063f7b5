#include "OrderNumberSharedMigration.h"

namespace {
const QString kOrderNumberSharedTag = QStringLiteral("OrderNumberSharedMigration");
} // namespace

QString OrderNumberSharedMigration::name() const
{
    return kOrderNumberSharedTag;
}

bool OrderNumberSharedMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE order_number_fact ADD COLUMN shared_number INTEGER)sql"),
    };
    return applyUp(db, kOrderNumberSharedTag, statements);
}

bool OrderNumberSharedMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE order_number_fact DROP COLUMN shared_number)sql"),
    };
    return applyDown(db, kOrderNumberSharedTag, statements);
}
