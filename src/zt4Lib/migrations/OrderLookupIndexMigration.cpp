#include "OrderLookupIndexMigration.h"

namespace {
const QString kTag = QStringLiteral("OrderLookupIndexMigration");
} // namespace

QString OrderLookupIndexMigration::name() const
{
    return kTag;
}

bool OrderLookupIndexMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS receipt_order_uuid ON receipt (order_uuid))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS order_shift_uuid ON `order` (shift_uuid))sql"),
    };
    return applyUp(db, kTag, statements);
}

bool OrderLookupIndexMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP INDEX IF EXISTS receipt_order_uuid)sql"),
        QStringLiteral(R"sql(DROP INDEX IF EXISTS order_shift_uuid)sql"),
    };
    return applyDown(db, kTag, statements);
}
