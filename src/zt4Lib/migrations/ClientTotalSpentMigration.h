#pragma once

#include "SqlMigration.h"

// The total spending of a loyalty client.
class ClientTotalSpentMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
