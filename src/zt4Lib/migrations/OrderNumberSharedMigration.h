#pragma once

#include "SqlMigration.h"

// The number another terminal's order shared with an order of this terminal
// when both were judged here and the other was to move: once its new number
// arrives, this terminal's cashier is told of the move as its own cashier was.
class OrderNumberSharedMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
