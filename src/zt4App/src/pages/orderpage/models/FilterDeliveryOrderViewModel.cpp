#include "FilterDeliveryOrderViewModel.h"

#include "DeliveryOrderViewModel.h"

FilterDeliveryOrderViewModel::FilterDeliveryOrderViewModel(QObject *parent)
    : OrderFilter(parent)
{
}

void FilterDeliveryOrderViewModel::filterByDeliverySource(int id, const QString &name)
{
    if (id == sourceId)
        return;
    sourceId = id;
    sourceName = name;
    invalidateFilter();
}

bool FilterDeliveryOrderViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!sourceModel())
        return false;
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!passes(row, {DeliveryOrderViewModel::OrderNumberRole, DeliveryOrderViewModel::TotalAmountRole},
                DeliveryOrderViewModel::StatusNameRole, DeliveryOrderViewModel::IsPaidRole))
        return false;
    return sourceId == 0 || row.data(DeliveryOrderViewModel::SourceRole).toString() == sourceName;
}
