#include "FilterKegViewModel.h"

#include "KegViewModel.h"

FilterKegViewModel::FilterKegViewModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void FilterKegViewModel::filterByName(const QString &menuName)
{
    if (menuName == nameFilter)
        return;
    nameFilter = menuName.toLower();
    invalidateFilter();
}

void FilterKegViewModel::filterByStatus(int status)
{
    if (status == statusFilter)
        return;
    statusFilter = status;
    invalidateFilter();
}

void FilterKegViewModel::sortByKey(const QString &key, bool ascending)
{
    int role = 0;
    if (key == QLatin1String("createdAt"))
        role = KegViewModel::CreatedAtRole;
    else if (key == QLatin1String("name"))
        role = KegViewModel::NameRole;
    else if (key == QLatin1String("quantity"))
        role = KegViewModel::ResidueRole; // the panel's column shows what is left
    else if (key == QLatin1String("expiredAt"))
        role = KegViewModel::ExpiredAtRole;
    else if (key == QLatin1String("tapName"))
        role = KegViewModel::TapNameRole;
    else
        return;
    setSortRole(role);
    sort(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool FilterKegViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    const QString name = row.data(KegViewModel::NameRole).toString().toLower();
    const bool onTap = !row.data(KegViewModel::TapIdRole).toString().isEmpty();
    if (!nameFilter.isEmpty() && !name.contains(nameFilter))
        return false;
    if (statusFilter == 0)
        return !onTap;
    if (statusFilter == 1)
        return onTap;
    return true;
}
