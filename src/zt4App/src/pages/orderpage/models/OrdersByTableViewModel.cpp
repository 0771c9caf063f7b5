#include "OrdersByTableViewModel.h"

#include "OrderViewModel.h"

OrdersByTableViewModel::OrdersByTableViewModel() = default;

void OrdersByTableViewModel::filterByTableId(int id)
{
    if (id == tableId)
        return;
    tableId = id;
    invalidateFilter();
}

bool OrdersByTableViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (tableId == 0 || !sourceModel())
        return false;
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    return row.data(OrderViewModel::TableIdRole).toInt() == tableId && !row.data(OrderViewModel::IsPaidRole).toBool();
}
