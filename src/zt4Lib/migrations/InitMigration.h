#pragma once

#include "SqlMigration.h"

// The initial schema of the point database: 46 tables.
class InitMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
