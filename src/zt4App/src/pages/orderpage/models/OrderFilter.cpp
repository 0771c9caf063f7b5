#include "OrderFilter.h"

OrderFilter::OrderFilter(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void OrderFilter::filterByTerm(const QString &value)
{
    if (value == term)
        return;
    term = value;
    invalidateFilter();
}

void OrderFilter::filterByStatusName(const QString &name)
{
    if (name == statusName)
        return;
    statusName = name;
    invalidateFilter();
}

void OrderFilter::filterByPaid(int value)
{
    if (value == paid)
        return;
    paid = value;
    invalidateFilter();
}

bool OrderFilter::passes(const QModelIndex &row, std::initializer_list<int> termRoles, int statusRole,
                         int paidRole) const
{
    if (!term.isEmpty()) {
        // The cashier types plain text, never a pattern: "(" or "." mean themselves.
        bool found = false;
        for (int role : termRoles) {
            if (row.data(role).toString().contains(term, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    if (!statusName.isEmpty() && row.data(statusRole).toString() != statusName)
        return false;
    // Any value other than 0, 1 and 2 lets no row pass.
    return paid == 2 || int(row.data(paidRole).toBool()) == paid;
}
