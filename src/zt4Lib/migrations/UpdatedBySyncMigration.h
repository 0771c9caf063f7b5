#pragma once

#include "SqlMigration.h"

// Rebuilds the change queue "sync" with a row number and the author and time
// of each change, keeping every queued change.
class UpdatedBySyncMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
