#pragma once

#include "SqlMigration.h"

// The point's documents this terminal heard from another terminal and has not changed yet: its
// first change of one goes to the back office and the peers whole (HeardRows).
class HeardRowMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
