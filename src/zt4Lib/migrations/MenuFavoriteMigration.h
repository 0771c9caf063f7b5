#pragma once

#include "SqlMigration.h"

// The favourite and stop-list marks of menu items.
class MenuFavoriteMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
