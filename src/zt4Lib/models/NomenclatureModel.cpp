#include "NomenclatureModel.h"

NomenclatureModel::NomenclatureModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> NomenclatureModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {UuidRole, "uuidRole"},
        {NameRole, "nameRole"},
        {CategoryIdRole, "categoryIdRole"},
        {TypeRole, "typeRole"},
        {DescriptionRole, "descriptionRole"},
        {CreatedAtRole, "createdAtRole"},
        {DeleteAtRole, "deleteAtRole"},
    };
}

QVariant NomenclatureModel::roleData(const Nomenclature &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case UuidRole:
        return record.uuid;
    case NameRole:
        return record.name;
    case CategoryIdRole:
        return record.category_id;
    case TypeRole:
        return record.type;
    case DescriptionRole:
        return record.description;
    case CreatedAtRole:
        return record.created_at;
    case DeleteAtRole:
        return record.deleted_at;
    default:
        return {};
    }
}

Nomenclature NomenclatureModel::at(int row) const
{
    return recordAt(row);
}

QString NomenclatureModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM nomenclature ORDER BY id ASC");
}

// A soft-deleted stock item stays while a dish, a recipe or a keg still names
// it: the keg and marking rules read its kind of goods.
QString NomenclatureModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM nomenclature WHERE deleted_at IS NOT NULL"
                          " AND NOT EXISTS (SELECT 1 FROM menu m WHERE m.nomenclature_id = nomenclature.id)"
                          " AND NOT EXISTS (SELECT 1 FROM recipe r WHERE r.nomenclature_id = nomenclature.id)"
                          " AND NOT EXISTS (SELECT 1 FROM keg k WHERE k.nomenclature_id = nomenclature.id)");
}
