#pragma once

#include "SqlMigration.h"

// The terminal that took a payment or registered a fiscal document: a receipt
// counts as paid here by its own rows, whatever the change queue still holds.
class PaymentTerminalMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
