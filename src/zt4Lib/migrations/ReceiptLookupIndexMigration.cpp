#include "ReceiptLookupIndexMigration.h"

namespace {
const QString kReceiptLookupIndexTag = QStringLiteral("ReceiptLookupIndexMigration");
} // namespace

QString ReceiptLookupIndexMigration::name() const
{
    return kReceiptLookupIndexTag;
}

bool ReceiptLookupIndexMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS receipt_item_receipt_uuid ON receipt_item (receipt_uuid))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS receipt_payment_receipt_uuid ON receipt_payment (receipt_uuid))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS receipt_fiscal_receipt_uuid ON receipt_fiscal (receipt_uuid))sql"),
        QStringLiteral(R"sql(CREATE INDEX IF NOT EXISTS chz_logs_code ON chz_logs (code))sql"),
    };
    return applyUp(db, kReceiptLookupIndexTag, statements);
}

bool ReceiptLookupIndexMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(DROP INDEX IF EXISTS receipt_item_receipt_uuid)sql"),
        QStringLiteral(R"sql(DROP INDEX IF EXISTS receipt_payment_receipt_uuid)sql"),
        QStringLiteral(R"sql(DROP INDEX IF EXISTS receipt_fiscal_receipt_uuid)sql"),
        QStringLiteral(R"sql(DROP INDEX IF EXISTS chz_logs_code)sql"),
    };
    return applyDown(db, kReceiptLookupIndexTag, statements);
}
