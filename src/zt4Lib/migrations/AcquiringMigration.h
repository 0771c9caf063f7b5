#pragma once

#include "SqlMigration.h"

// The legal entity of an acquiring device.
class AcquiringMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
