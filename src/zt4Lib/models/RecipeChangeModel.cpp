#include "RecipeChangeModel.h"

RecipeChangeModel::RecipeChangeModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> RecipeChangeModel::roleNames() const
{
    return {
        {IdRole, "idRole"},       {UuidRole, "uuidRole"},           {PriceRole, "priceRole"},
        {NameRole, "nameRole"},   {CreatedAtRole, "createdAtRole"}, {UpdatedAtRole, "updatedAtRole"},
    };
}

// A modifier has no price of its own (its options do): the price role answers nothing.
QVariant RecipeChangeModel::roleData(const RecipeChange &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case UuidRole:
        return record.uuid;
    case NameRole:
        return record.name;
    case CreatedAtRole:
        return record.created_at;
    case UpdatedAtRole:
        return record.updated_at;
    default:
        return {};
    }
}

RecipeChange RecipeChangeModel::at(int row) const
{
    return recordAt(row);
}

int RecipeChangeModel::indexOf(const int &id) const
{
    ZT_SCOPE("RecipeChangeModel::indexOf");
    return findRow([id](const RecipeChange &change) { return change.id == id; });
}

RecipeChange RecipeChangeModel::byId(int id) const
{
    ZT_SCOPE("RecipeChangeModel::byId");
    return recordByKey(id);
}

RecipeChange RecipeChangeModel::byUuid(const QString &uuid) const
{
    ZT_SCOPE("RecipeChangeModel::byUuid");
    return recordByUuid(uuid);
}

QString RecipeChangeModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM recipe_change ORDER BY id ASC");
}

// A soft-deleted modifier stays while an option still belongs to it: a kept
// option of an old modifier line is resolved to its modifier.
QString RecipeChangeModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM recipe_change WHERE deleted_at IS NOT NULL AND NOT EXISTS ("
                          "SELECT 1 FROM recipe_change_to o WHERE o.recipe_change_id = recipe_change.id)");
}
