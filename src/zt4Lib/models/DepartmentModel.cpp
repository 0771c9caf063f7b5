#include "DepartmentModel.h"

DepartmentModel::DepartmentModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> DepartmentModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {NameRole, "nameRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {DeletedAtRole, "deletedAtRole"},
    };
}

QVariant DepartmentModel::roleData(const Department &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case NameRole:
        return record.name;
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

Department DepartmentModel::at(int row) const
{
    return recordAt(row);
}

Department DepartmentModel::byId(int id) const
{
    ZT_SCOPE("DepartmentModel::byId");
    return recordByKey(id);
}

// Soft-deleted departments are listed too: old reports still name them.
QString DepartmentModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM department");
}

// A soft-deleted department stays while some menu item still names it.
QString DepartmentModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM department WHERE deleted_at IS NOT NULL AND id NOT IN "
                          "(SELECT department_id FROM menu WHERE department_id IS NOT NULL)");
}
