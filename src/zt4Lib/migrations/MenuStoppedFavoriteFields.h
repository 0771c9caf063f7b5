#pragma once

#include "SqlMigration.h"

// Who marked a menu item as favourite or stopped it, and when.
// Recorded under the same name as MenuFavoriteMigration, as files in the field have it.
class MenuStoppedFavoriteFields : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
