#pragma once

#include "migrations/IMigration.h"

// The log database's schema: the "migrations" list and the "logs" table.
class InitLogMigration : public IMigration
{
public:
    QString name() const override;
    // Creates "migrations", then "logs" only when the first succeeded.
    bool up(const QSqlDatabase &db) override;
    // Drops both tables, always both; true only when both drops succeeded.
    bool down(const QSqlDatabase &db) override;
};
