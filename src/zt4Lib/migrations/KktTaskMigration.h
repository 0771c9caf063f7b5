#pragma once

#include "SqlMigration.h"

// Ties a register task to its register by the register's uuid instead of its
// fiscal number, and adds the author and the times of creation, change and
// completion. The journal is rebuilt with its rows, both ways: SQLite cannot add
// a NOT NULL column without a default to a table that holds rows.
class KktTaskMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
