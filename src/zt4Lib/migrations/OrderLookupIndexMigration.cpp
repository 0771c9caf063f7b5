#include "OrderLookupIndexMigration.h"

namespace {
const QString kOrderLookupIndexTag = QStringLiteral("OrderLookupIndexMigration");
} // namespace

QString OrderLookupIndexMigration::name() const
{
    return kOrderLookupIndexTag;
}

bool OrderLookupIndexMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        // The order list's totals read these columns of a receipt and of its
        // lines from the indexes alone, without visiting the rows.
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS receipt_order_uuid ON receipt (order_uuid, uuid, type, is_paid))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS receipt_item_totals ON receipt_item (receipt_uuid, deleted_at, total, expense_bonus, status))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS order_shift_uuid ON `order` (shift_uuid))sql"),
    };
    return applyUp(db, kOrderLookupIndexTag, statements);
}

bool OrderLookupIndexMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP INDEX IF EXISTS receipt_order_uuid)sql"),
        QStringLiteral(R"sql(DROP INDEX IF EXISTS receipt_item_totals)sql"),
        QStringLiteral(R"sql(DROP INDEX IF EXISTS order_shift_uuid)sql"),
    };
    return applyDown(db, kOrderLookupIndexTag, statements);
}
