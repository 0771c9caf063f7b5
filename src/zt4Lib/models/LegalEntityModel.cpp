#include "LegalEntityModel.h"

LegalEntityModel::LegalEntityModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> LegalEntityModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {UuidRole, "uuidRole"},
        {ParentIdRole, "parentIdRole"},
        {TaxationRole, "taxationRole"},
        {ReverseNameRole, "reverseNameRole"},
        {NameRole, "nameRole"},
        {InnRole, "innRole"},
        {KppRole, "kppRole"},
        {LegalAdressRole, "legalAdressRole"},
        {PostAdressRole, "postAdressRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {DeletedAtRole, "deletedAtRole"},
    };
}

QVariant LegalEntityModel::roleData(const LegalEntity &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case UuidRole:
        return record.uuid;
    case ParentIdRole:
        return record.parent_id;
    case TaxationRole:
        return record.taxation;
    case ReverseNameRole:
        return record.reverse_name;
    case NameRole:
        return record.name;
    case InnRole:
        return record.inn;
    case KppRole:
        return record.kpp;
    case LegalAdressRole:
        return record.legal_address;
    case PostAdressRole:
        return record.post_address;
    case CreatedAtRole:
        return record.created_at;
    case UpdatedAtRole:
        return record.updated_at;
    case DeletedAtRole:
        return record.deleted_at;
    default:
        return {};
    }
}

LegalEntity LegalEntityModel::at(int row) const
{
    return recordAt(row);
}

LegalEntity LegalEntityModel::byId(int id) const
{
    ZT_SCOPE("LegalEntityModel::byId");
    return findRecord([id](const LegalEntity &record) { return record.id == id; });
}

int LegalEntityModel::indexOf(const int &id) const
{
    ZT_SCOPE("LegalEntityModel::indexOf");
    return findRow([id](const LegalEntity &record) { return record.id == id; });
}

QString LegalEntityModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM legal_entity WHERE deleted_at IS NULL ORDER BY id ASC");
}

// A soft-deleted legal entity stays while some receipt still names it.
QString LegalEntityModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM legal_entity WHERE deleted_at IS NOT NULL AND id NOT IN "
                          "(SELECT legal_entity_id FROM receipt WHERE legal_entity_id IS NOT NULL)");
}
