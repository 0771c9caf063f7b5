#include "PaymentTransactionMigration.h"

namespace {
const QString kPaymentTransactionTag = QStringLiteral("PaymentTransactionMigration");
} // namespace

QString PaymentTransactionMigration::name() const
{
    return kPaymentTransactionTag;
}

bool PaymentTransactionMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE shift_transaction ADD COLUMN payment_type_id INTEGER)sql"),
    };
    return applyUp(db, kPaymentTransactionTag, statements);
}

bool PaymentTransactionMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE shift_transaction DROP COLUMN payment_type_id)sql"),
    };
    return applyDown(db, kPaymentTransactionTag, statements);
}
