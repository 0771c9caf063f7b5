#pragma once

#include "SqlMigration.h"

// A sale's fiscal task keeps the lines its document listed: a bill paid on two
// terminals keeps the other's version, and the payment given back here must
// return what this register sold, not what the receipt holds now.
class FiscalTaskLinesMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
