#pragma once

#include "SqlMigration.h"

// Ingredient removal and stepped modifiers.
class RecipeChangeAddMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
