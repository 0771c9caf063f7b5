#include "MenuStoppedFavoriteFields.h"

namespace {
const QString kMenuStoppedFavoriteFieldsTag = QStringLiteral("MenuStoppedFavoriteFields");
} // namespace

QString MenuStoppedFavoriteFields::name() const
{
    return QStringLiteral("MenuFavoriteMigration");
}

bool MenuStoppedFavoriteFields::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE menu ADD COLUMN favorite_by INTEGER)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu ADD COLUMN favorite_at INTEGER)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu ADD COLUMN stopped_by INTEGER)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu ADD COLUMN stopped_at INTEGER)sql"),
    };
    return applyUp(db, kMenuStoppedFavoriteFieldsTag, statements);
}

bool MenuStoppedFavoriteFields::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE menu DROP COLUMN favorite_by)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu DROP COLUMN favorite_at)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu DROP COLUMN stopped_by)sql"),
        QStringLiteral(R"sql(ALTER TABLE menu DROP COLUMN stopped_at)sql"),
    };
    return applyDown(db, kMenuStoppedFavoriteFieldsTag, statements);
}
