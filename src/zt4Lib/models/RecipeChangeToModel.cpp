#include "RecipeChangeToModel.h"

RecipeChangeToModel::RecipeChangeToModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> RecipeChangeToModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {PriceRole, "priceRole"},
        {RecipeChangeUuidRole, "recipeChangeUuidRole"},
        {NomenclatureIdRole, "nomenclatureIdRole"},
        {NomenclatureRecipeIdRole, "nomenclatureRecipeIdRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
    };
}

// An option knows its modifier by id only: the modifier-uuid role answers nothing.
QVariant RecipeChangeToModel::roleData(const RecipeChangeTo &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case PriceRole:
        return record.price;
    case NomenclatureIdRole:
        return record.nomenclature_id;
    case NomenclatureRecipeIdRole:
        return record.nomenclature_recipe_id;
    case CreatedAtRole:
        return record.created_at;
    case UpdatedAtRole:
        return record.updated_at;
    default:
        return {};
    }
}

RecipeChangeTo RecipeChangeToModel::at(int row) const
{
    return recordAt(row);
}

int RecipeChangeToModel::indexOf(const int &id) const
{
    ZT_SCOPE("RecipeChangeToModel::indexOf");
    return findRow([id](const RecipeChangeTo &option) { return option.id == id; });
}

RecipeChangeTo RecipeChangeToModel::byId(int id) const
{
    ZT_SCOPE("RecipeChangeToModel::byId");
    return recordByKey(id);
}

QString RecipeChangeToModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM recipe_change_to ORDER BY id ASC");
}

// A soft-deleted option stays while a modifier line of a receipt item still
// names it: recalculating that item needs its price and its modifier.
QString RecipeChangeToModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM recipe_change_to WHERE deleted_at IS NOT NULL AND NOT EXISTS ("
                          "SELECT 1 FROM receipt_item_recipe_change l "
                          "WHERE l.recipe_change_to_id = recipe_change_to.id)");
}
