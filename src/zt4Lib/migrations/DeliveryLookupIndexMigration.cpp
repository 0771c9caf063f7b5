#include "DeliveryLookupIndexMigration.h"

namespace {
const QString kDeliveryLookupIndexTag = QStringLiteral("DeliveryLookupIndexMigration");
} // namespace

QString DeliveryLookupIndexMigration::name() const
{
    return kDeliveryLookupIndexTag;
}

bool DeliveryLookupIndexMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        // The delivery order list joins each order of the shift to its delivery
        // details; without it the database indexes every delivery on each reload.
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS order_delivery_order_uuid ON order_delivery (order_uuid))sql"),
    };
    return applyUp(db, kDeliveryLookupIndexTag, statements);
}

bool DeliveryLookupIndexMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP INDEX IF EXISTS order_delivery_order_uuid)sql"),
    };
    return applyDown(db, kDeliveryLookupIndexTag, statements);
}
