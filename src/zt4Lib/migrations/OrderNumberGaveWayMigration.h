#pragma once

#include "SqlMigration.h"

// A number printed here that gave way to a lower one printed elsewhere for the same order
// (every terminal keeps the lower): the number printed here, and when its cashier was told.
class OrderNumberGaveWayMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
