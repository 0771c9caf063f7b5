#include "OrderDeliveryMigration.h"

namespace {
const QString kOrderDeliveryTag = QStringLiteral("OrderDeliveryMigration");
} // namespace

QString OrderDeliveryMigration::name() const
{
    return kOrderDeliveryTag;
}

bool OrderDeliveryMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS order_delivery (id INTEGER, uuid TEXT, order_uuid TEXT, arrivement_date INTEGER, change INTEGER, additional_phone_numbers TEXT, client_name TEXT, phone_number TEXT, pickup_code TEXT, real_phone_number TEXT, created_at INTEGER, updated_at INTEGER, deleted_at INTEGER, UNIQUE("uuid" ASC) ON CONFLICT REPLACE))sql"),
        QStringLiteral(R"sql(ALTER TABLE `order` ADD COLUMN source TEXT DEFAULT 'local')sql"),
        QStringLiteral(R"sql(ALTER TABLE `order` ADD COLUMN source_type TEXT DEFAULT 'self')sql"),
    };
    return applyUp(db, kOrderDeliveryTag, statements);
}

bool OrderDeliveryMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP TABLE IF EXISTS order_delivery)sql"),
        QStringLiteral(R"sql(ALTER TABLE `order` DROP COLUMN source)sql"),
        QStringLiteral(R"sql(ALTER TABLE `order` DROP COLUMN source_type)sql"),
    };
    return applyDown(db, kOrderDeliveryTag, statements);
}
