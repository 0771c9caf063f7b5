#pragma once

#include "SqlMigration.h"

// The payment type of a cash transaction of a shift.
class PaymentTransactionMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
