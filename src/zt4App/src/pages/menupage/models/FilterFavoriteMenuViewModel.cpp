#include "FilterFavoriteMenuViewModel.h"

#include "MenuNameFilter.h"
#include "MenuViewModel.h"

FilterFavoriteMenuViewModel::FilterFavoriteMenuViewModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void FilterFavoriteMenuViewModel::filterByName(const QString &name)
{
    if (MenuNameFilter::store(nameFilter, name))
        invalidateFilter();
}

bool FilterFavoriteMenuViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source || !source->data(source->index(sourceRow, 0), MenuViewModel::IsFavoriteRole).toBool())
        return false;
    return MenuNameFilter::matches(nameFilter, source, sourceRow, MenuViewModel::NameRole);
}
