#pragma once

#include "SqlMigration.h"

// The integrator's list of draught-beer dishes with their GTINs.
class DxbxMarkingMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
