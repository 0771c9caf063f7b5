#include "WriteOffReceiptItemMigration.h"

namespace {
const QString kWriteOffReceiptItemTag = QStringLiteral("WriteOffReceiptItemMigration");
} // namespace

QString WriteOffReceiptItemMigration::name() const
{
    return kWriteOffReceiptItemTag;
}

bool WriteOffReceiptItemMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE receipt_item ADD COLUMN is_writeoff BOOLEAN DEFAULT 0)sql"),
    };
    return applyUp(db, kWriteOffReceiptItemTag, statements);
}

bool WriteOffReceiptItemMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE receipt_item DROP COLUMN is_writeoff)sql"),
    };
    return applyDown(db, kWriteOffReceiptItemTag, statements);
}
