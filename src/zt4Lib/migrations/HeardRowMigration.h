#pragma once

#include "SqlMigration.h"

// The point's documents this terminal heard from another terminal before it changed them: its
// first change of one goes to the back office and the peers whole (HeardRows), and none of them
// counts as made here.
class HeardRowMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
