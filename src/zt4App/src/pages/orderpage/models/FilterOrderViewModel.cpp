#include "FilterOrderViewModel.h"

#include "OrderViewModel.h"


FilterOrderViewModel::FilterOrderViewModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void FilterOrderViewModel::filterByTerm(const QString &value)
{
    if (value == term)
        return;
    term = value;
    invalidateFilter();
}

void FilterOrderViewModel::filterByStatusName(const QString &name)
{
    if (name == statusName)
        return;
    statusName = name;
    invalidateFilter();
}

void FilterOrderViewModel::filterByHallId(int id)
{
    if (id == hallId)
        return;
    hallId = id;
    invalidateFilter();
}

void FilterOrderViewModel::filterByPaid(int value)
{
    if (value == paid)
        return;
    paid = value;
    invalidateFilter();
}

bool FilterOrderViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    const QModelIndex row = source->index(sourceRow, 0, sourceParent);
    auto text = [&](int role) { return row.data(role).toString(); };

    if (!term.isEmpty()) {
        // The cashier types plain text, never a pattern: "(" or "." mean themselves.
        bool found = false;
        for (int role : {OrderViewModel::ClientFirstnameRole, OrderViewModel::ClientLastnameRole,
                         OrderViewModel::ClientPatronymicRole, OrderViewModel::OrderNumberRole,
                         OrderViewModel::TotalAmountRole, OrderViewModel::ClientPhoneRole}) {
            if (text(role).contains(term, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    if (!statusName.isEmpty() && text(OrderViewModel::StatusNameRole) != statusName)
        return false;
    if (hallId != 0 && row.data(OrderViewModel::HallIdRole).toInt() != hallId)
        return false;
    // Any value other than 0, 1 and 2 lets no row pass.
    if (paid != 2 && int(row.data(OrderViewModel::IsPaidRole).toBool()) != paid)
        return false;
    return !row.data(OrderViewModel::IsDeliveryRole).toBool();
}
