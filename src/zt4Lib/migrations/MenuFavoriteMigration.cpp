#include "MenuFavoriteMigration.h"

namespace {
const QString kMenuFavoriteTag = QStringLiteral("MenuFavoriteMigration");
} // namespace

QString MenuFavoriteMigration::name() const
{
    return kMenuFavoriteTag;
}

bool MenuFavoriteMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE menu ADD COLUMN is_favorite BOOLEAN)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu ADD COLUMN is_stopped BOOLEAN)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu ADD COLUMN stopped_comment TEXT)sql"),
    };
    return applyUp(db, kMenuFavoriteTag, statements);
}

bool MenuFavoriteMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE menu DROP COLUMN is_favorite)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu DROP COLUMN is_stopped)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu DROP COLUMN stopped_comment)sql"),
    };
    return applyDown(db, kMenuFavoriteTag, statements);
}
