#pragma once

#include "SqlMigration.h"

// Indexes for reading the orders of one shift and the receipts of one order
// without scanning the whole history of the point.
class OrderLookupIndexMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
