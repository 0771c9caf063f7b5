#pragma once

#include "SqlMigration.h"

// The proven change messages of the point's other terminals that this terminal heard, each kept
// whole with its seal until the back office has taken it: a sale outlives the terminal that made it
// once any peer heard it.
class RelayedMessageMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
