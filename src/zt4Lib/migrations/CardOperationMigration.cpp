#include "CardOperationMigration.h"

namespace {
const QString kCardOperationTag = QStringLiteral("CardOperationMigration");
} // namespace

QString CardOperationMigration::name() const
{
    return kCardOperationTag;
}

bool CardOperationMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE TABLE IF NOT EXISTS card_operation (uuid TEXT PRIMARY KEY, type TEXT NOT NULL, state TEXT NOT NULL, order_uuid TEXT, receipt_uuid TEXT NOT NULL, payment_uuid TEXT, payment_type_id INTEGER NOT NULL, legal_entity_id INTEGER, amount INTEGER NOT NULL, system_uuid TEXT, sale_system_uuid TEXT, answer TEXT, created_at INTEGER NOT NULL, updated_at INTEGER, UNIQUE("uuid" ASC) ON CONFLICT REPLACE))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS card_operation_receipt_uuid ON card_operation (receipt_uuid))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS card_operation_order_uuid ON card_operation (order_uuid, state))sql"),
    };
    return applyUp(db, kCardOperationTag, statements);
}

bool CardOperationMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP INDEX IF EXISTS card_operation_order_uuid)sql"),
        QStringLiteral(R"sql(DROP INDEX IF EXISTS card_operation_receipt_uuid)sql"),
        QStringLiteral(R"sql(DROP TABLE IF EXISTS card_operation)sql"),
    };
    return applyDown(db, kCardOperationTag, statements);
}
