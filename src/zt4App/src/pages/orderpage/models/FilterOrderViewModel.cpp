#include "FilterOrderViewModel.h"

#include "OrderViewModel.h"

FilterOrderViewModel::FilterOrderViewModel(QObject *parent)
    : OrderFilter(parent)
{
}

void FilterOrderViewModel::filterByHallId(int id)
{
    if (id == hallId)
        return;
    hallId = id;
    invalidateFilter();
}

bool FilterOrderViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    const QModelIndex row = source->index(sourceRow, 0, sourceParent);
    if (!passes(row,
                {OrderViewModel::ClientFirstnameRole, OrderViewModel::ClientLastnameRole,
                 OrderViewModel::ClientPatronymicRole, OrderViewModel::OrderNumberRole, OrderViewModel::TotalAmountRole,
                 OrderViewModel::ClientPhoneRole},
                OrderViewModel::StatusNameRole, OrderViewModel::IsPaidRole))
        return false;
    if (hallId != 0 && row.data(OrderViewModel::HallIdRole).toInt() != hallId)
        return false;
    return !row.data(OrderViewModel::IsDeliveryRole).toBool();
}
