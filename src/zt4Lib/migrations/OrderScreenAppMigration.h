#pragma once

#include "SqlMigration.h"

// The customer-facing order screens the terminal connects to.
// Recorded as "OrderScreenMigration", as files in the field have it.
class OrderScreenAppMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
