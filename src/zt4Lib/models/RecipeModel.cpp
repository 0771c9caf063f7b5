#include "RecipeModel.h"

RecipeModel::RecipeModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> RecipeModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {UuidRole, "uuidRole"},
        {NomenclatureIdRole, "nomenclatureIdRole"},
        {IsDefaultRole, "isDefaultRole"},
        {NameRole, "nameRole"},
        {PriceRole, "priceRole"},
        {QuantityRole, "quantityRole"},
        {ActiveFromRole, "activeFromRole"},
        {ActiveToRole, "activeToRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {DeletedAtRole, "deletedAtRole"},
        {QuantityInRole, "quantityInRole"},
        {MinQuantityInRole, "minQuantityInRole"},
        {StepQuantityInRole, "stepQuantityInRole"},
        {ProcessDescriptionRole, "processDescriptionRole"},
    };
}

QVariant RecipeModel::roleData(const Recipe &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case UuidRole:
        return record.uuid;
    case NomenclatureIdRole:
        return record.nomenclature_id;
    case IsDefaultRole:
        return record.is_default;
    case NameRole:
        return record.name;
    case PriceRole:
        return record.price;
    case QuantityRole:
        return record.quantity;
    case ActiveFromRole:
        return record.active_from;
    case ActiveToRole:
        return record.active_to;
    case CreatedAtRole:
        return record.created_at;
    case UpdatedAtRole:
        return record.updated_at;
    case DeletedAtRole:
        return record.deleted_at;
    case QuantityInRole:
        return record.quantity_in;
    case MinQuantityInRole:
        return record.min_quantity_in;
    case StepQuantityInRole:
        return record.step_quantity_in;
    case ProcessDescriptionRole:
        return record.process_description;
    default:
        return {};
    }
}

Recipe RecipeModel::at(int row) const
{
    return recordAt(row);
}

Recipe RecipeModel::byId(int id) const
{
    ZT_SCOPE("RecipeModel::byId");
    return findRecord([id](const Recipe &recipe) { return recipe.id == id; });
}

int RecipeModel::indexOf(const int &id) const
{
    ZT_SCOPE("RecipeModel::indexOf");
    return findRow([id](const Recipe &recipe) { return recipe.id == id; });
}

QString RecipeModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM recipe ORDER BY id ASC");
}

// A soft-deleted recipe stays while a receipt item was sold by it: the
// modifier chooser of that item still reads its quantities.
QString RecipeModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM recipe WHERE deleted_at IS NOT NULL AND NOT EXISTS ("
                          "SELECT 1 FROM receipt_item i WHERE i.recipe_id = recipe.id)");
}
