#include "WriteOffReceiptItemMigration.h"

namespace {
const QString kTag = QStringLiteral("WriteOffReceiptItemMigration");
} // namespace

QString WriteOffReceiptItemMigration::name() const
{
    return kTag;
}

bool WriteOffReceiptItemMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE receipt_item ADD COLUMN is_writeoff BOOLEAN DEFAULT 0)sql"),
    };
    return applyUp(db, kTag, statements);
}

bool WriteOffReceiptItemMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE receipt_item DROP COLUMN is_writeoff)sql"),
    };
    return applyDown(db, kTag, statements);
}
