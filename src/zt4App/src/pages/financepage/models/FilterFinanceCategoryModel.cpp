#include "FilterFinanceCategoryModel.h"

#include "models/FinanceCategoryModel.h"

FilterFinanceCategoryModel::FilterFinanceCategoryModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

FilterFinanceCategoryModel::~FilterFinanceCategoryModel() = default;

void FilterFinanceCategoryModel::filterByOperation(const QString &operation)
{
    if (operation == m_operation)
        return;
    m_operation = operation;
    invalidateFilter();
}

bool FilterFinanceCategoryModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    if (m_operation == QLatin1String("replenishment"))
        return row.data(FinanceCategoryModel::AllowReplenishmentRole).toBool();
    if (m_operation == QLatin1String("expense"))
        return row.data(FinanceCategoryModel::AllowExpenseRole).toBool();
    return true;
}
