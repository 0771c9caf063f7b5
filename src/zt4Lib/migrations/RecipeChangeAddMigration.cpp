#include "RecipeChangeAddMigration.h"

namespace {
const QString kRecipeChangeAddTag = QStringLiteral("RecipeChangeAddMigration");
} // namespace

QString RecipeChangeAddMigration::name() const
{
    return kRecipeChangeAddTag;
}

bool RecipeChangeAddMigration::up(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE receipt_item_recipe_change ADD COLUMN removed_nomenclature_uuid TEXT)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item_recipe_change ADD COLUMN removed_nomenclature_recipe_uuid TEXT)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item_recipe_change ADD COLUMN is_removed BOOLEAN DEFAULT 0)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item_recipe_change ADD COLUMN step_quantity NUMERIC)sql"),
        QStringLiteral(R"sql(ALTER TABLE recipe_item ADD COLUMN can_remove BOOLEAN DEFAULT 0)sql"),
        QStringLiteral(R"sql(ALTER TABLE recipe_item ADD COLUMN nomenclature_recipe_id INTEGER)sql"),
        QStringLiteral(R"sql(ALTER TABLE recipe_change ADD COLUMN max_steps INTEGER)sql"),
    };
    return applyUp(db, kRecipeChangeAddTag, statements);
}

bool RecipeChangeAddMigration::down(const QSqlDatabase &db)
{
    static const QStringList statements = {
        QStringLiteral(R"sql(ALTER TABLE receipt_item_recipe_change DROP COLUMN removed_nomenclature_uuid)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item_recipe_change DROP COLUMN removed_nomenclature_recipe_uuid)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item_recipe_change DROP COLUMN is_removed)sql"),
        QStringLiteral(R"sql(ALTER TABLE receipt_item_recipe_change DROP COLUMN step_quantity)sql"),
        QStringLiteral(R"sql(ALTER TABLE recipe_item DROP COLUMN can_remove)sql"),
        QStringLiteral(R"sql(ALTER TABLE recipe_item DROP COLUMN nomenclature_recipe_id)sql"),
        QStringLiteral(R"sql(ALTER TABLE recipe_change DROP COLUMN max_steps)sql"),
    };
    return applyDown(db, kRecipeChangeAddTag, statements);
}
