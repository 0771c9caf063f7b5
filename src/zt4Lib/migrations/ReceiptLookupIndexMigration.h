#pragma once

#include "SqlMigration.h"

// Indexes for reading one receipt's lines, payments and fiscal record, and a
// marking code's checks, without scanning every receipt of the point.
class ReceiptLookupIndexMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
