#include "FinanceCategoryModel.h"

FinanceCategoryModel::FinanceCategoryModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> FinanceCategoryModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {ParentIdRole, "parentIdRole"},
        {NameRole, "nameRole"},
        {IsActiveRole, "isActiveRole"},
        {AllowReplenishmentRole, "allowReplenishmentRole"},
        {AllowExpenseRole, "allowExpenseRole"},
        {AllowTransferRole, "allowTransferRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {DeletedAtRole, "deletedAtRole"},
    };
}

QVariant FinanceCategoryModel::roleData(const FinanceCategory &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case ParentIdRole:
        return record.parent_id;
    case NameRole:
        return record.name;
    case IsActiveRole:
        return record.is_active;
    case AllowReplenishmentRole:
        return record.allow_replenishment;
    case AllowExpenseRole:
        return record.allow_expense;
    case AllowTransferRole:
        return record.allow_transfer;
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

FinanceCategory FinanceCategoryModel::at(int row) const
{
    return recordAt(row);
}

FinanceCategory FinanceCategoryModel::byId(int id) const
{
    ZT_SCOPE("FinanceCategoryModel::byId");
    return findRecord([id](const FinanceCategory &record) { return record.id == id; });
}

QString FinanceCategoryModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM finance_category WHERE deleted_at IS NULL AND allow_in_terminal = 1");
}

// A soft-deleted category stays while some cash transaction still names it.
QString FinanceCategoryModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM finance_category WHERE deleted_at IS NOT NULL AND id NOT IN "
                          "(SELECT finance_category_id FROM shift_transaction WHERE finance_category_id IS NOT NULL)");
}
