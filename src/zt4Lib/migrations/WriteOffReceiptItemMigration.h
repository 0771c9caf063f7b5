#pragma once

#include "SqlMigration.h"

// The write-off flag of a receipt item.
class WriteOffReceiptItemMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
