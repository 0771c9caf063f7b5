#include "FinanceCategoryViewModel.h"

#include "models/FinanceCategoryModel.h"

using Roles = FinanceCategoryModel::Roles;

FinanceCategoryViewModel::FinanceCategoryViewModel(const FinanceCategoryModel *source)
    : ProxyOrmModel(source)
{
    where(Roles::IsActiveRole, ProxyOrm::Where::Equal, true);
    // Narrowed from the start, not only after the form's first pick.
    invalidate();
}

FinanceCategoryViewModel::~FinanceCategoryViewModel() = default;

QHash<int, QByteArray> FinanceCategoryViewModel::roleNames() const
{
    return {
        {Roles::IdRole, "idRole"},
        {Roles::ParentIdRole, "parentIdRole"},
        {Roles::NameRole, "nameRole"},
        {Roles::IsActiveRole, "isActiveRole"},
        {Roles::AllowReplenishmentRole, "allowReplenishmentRole"},
        {Roles::AllowExpenseRole, "allowExpenseRole"},
        {Roles::AllowTransferRole, "allowTransferRole"},
        {Roles::CreatedAtRole, "createdAtRole"},
        {Roles::UpdatedAtRole, "updatedAtRole"},
        {Roles::DeletedAtRole, "deletedAtRole"},
    };
}

void FinanceCategoryViewModel::filterByExpense()
{
    clearWhere(Roles::AllowReplenishmentRole);
    where(Roles::AllowExpenseRole, ProxyOrm::Where::Equal, true);
    invalidate();
}

void FinanceCategoryViewModel::filterByReplenishment()
{
    clearWhere(Roles::AllowExpenseRole);
    where(Roles::AllowReplenishmentRole, ProxyOrm::Where::Equal, true);
    invalidate();
}
