#include "FilterMenuViewModel.h"

#include "MenuNameFilter.h"
#include "MenuViewModel.h"

#include <algorithm>

FilterMenuViewModel::FilterMenuViewModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

void FilterMenuViewModel::filterByName(const QString &name)
{
    if (MenuNameFilter::store(nameFilter, name))
        invalidateFilter();
}

void FilterMenuViewModel::filterByCategoryId(const QList<int> &ids)
{
    if (ids.isEmpty())
        return;
    const bool same = ids.size() == categoryIds.size()
        && std::all_of(ids.cbegin(), ids.cend(), [this](int id) { return categoryIds.contains(id); });
    if (same)
        return;
    categoryIds = ids;
    invalidateFilter();
}

void FilterMenuViewModel::clearFilterCategoryId()
{
    if (categoryIds.isEmpty())
        return;
    categoryIds.clear();
    invalidateFilter();
}

bool FilterMenuViewModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source || !MenuNameFilter::matches(nameFilter, source, sourceRow, MenuViewModel::NameRole))
        return false;
    if (categoryIds.isEmpty())
        return true;
    const int category = source->data(source->index(sourceRow, 0), MenuViewModel::CategoryIdRole).toInt();
    return categoryIds.contains(category);
}
