#include "FilterDeliveryOrderViewModel.h"

#include "DeliveryOrderViewModel.h"


FilterDeliveryOrderViewModel::FilterDeliveryOrderViewModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void FilterDeliveryOrderViewModel::filterByTerm(const QString &value)
{
    if (value == term)
        return;
    term = value;
    invalidateFilter();
}

void FilterDeliveryOrderViewModel::filterByStatusName(const QString &name)
{
    if (name == statusName)
        return;
    statusName = name;
    invalidateFilter();
}

void FilterDeliveryOrderViewModel::filterByPaid(int value)
{
    if (value == paid)
        return;
    paid = value;
    invalidateFilter();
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
    if (!term.isEmpty()) {
        // Plain text, never a pattern.
        if (!row.data(DeliveryOrderViewModel::OrderNumberRole).toString().contains(term, Qt::CaseInsensitive)
            && !row.data(DeliveryOrderViewModel::TotalAmountRole).toString().contains(term, Qt::CaseInsensitive))
            return false;
    }
    if (!statusName.isEmpty() && row.data(DeliveryOrderViewModel::StatusNameRole).toString() != statusName)
        return false;
    if (paid != 2 && int(row.data(DeliveryOrderViewModel::IsPaidRole).toBool()) != paid)
        return false;
    return sourceId == 0 || row.data(DeliveryOrderViewModel::SourceRole).toString() == sourceName;
}
