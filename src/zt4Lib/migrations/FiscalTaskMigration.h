#pragma once

#include "SqlMigration.h"

// The journal of fiscal documents asked of the registers: each sale and
// return is written before the task goes to the register and completed once
// the register's document is stored, so that a payment or a return cut short
// in between is settled from the register, never registered twice.
class FiscalTaskMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
