#include "PaymentTerminalMigration.h"

namespace {
const QString kPaymentTerminalTag = QStringLiteral("PaymentTerminalMigration");
} // namespace

QString PaymentTerminalMigration::name() const
{
    return kPaymentTerminalTag;
}

bool PaymentTerminalMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE receipt_payment ADD COLUMN terminal_uuid TEXT)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_fiscal ADD COLUMN terminal_uuid TEXT)sql"),
    };
    return applyUp(db, kPaymentTerminalTag, statements);
}

bool PaymentTerminalMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE receipt_payment DROP COLUMN terminal_uuid)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_fiscal DROP COLUMN terminal_uuid)sql"),
    };
    return applyDown(db, kPaymentTerminalTag, statements);
}
