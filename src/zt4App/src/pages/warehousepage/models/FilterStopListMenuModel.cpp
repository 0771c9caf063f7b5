#include "FilterStopListMenuModel.h"

#include "StopListMenuViewModel.h"

FilterStopListMenuModel::FilterStopListMenuModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void FilterStopListMenuModel::filterByCategoryId(int categoryId)
{
    if (categoryId == categoryIdFilter)
        return;
    categoryIdFilter = categoryId;
    invalidateFilter();
}

void FilterStopListMenuModel::sortByKey(const QString &key, bool ascending)
{
    int role = 0;
    if (key == QLatin1String("name"))
        role = StopListMenuViewModel::NameRole;
    else if (key == QLatin1String("createdAt"))
        role = StopListMenuViewModel::UpdatedAtRole; // the column shows when the dish was last changed
    else if (key == QLatin1String("addedBy"))
        role = StopListMenuViewModel::UserNameRole;
    else
        return;
    setSortRole(role);
    sort(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

bool FilterStopListMenuModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!row.data(StopListMenuViewModel::IsStoppedRole).toBool())
        return false;
    return categoryIdFilter == -1 || row.data(StopListMenuViewModel::CategoryIdRole).toInt() == categoryIdFilter;
}
