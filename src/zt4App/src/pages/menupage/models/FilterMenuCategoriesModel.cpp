#include "FilterMenuCategoriesModel.h"

#include "models/MenuCategoriesModel.h"

FilterMenuCategoriesModel::FilterMenuCategoriesModel(QObject *parent, bool ignoreParent)
    : QSortFilterProxyModel(parent)
    , ignoreParent(ignoreParent)
{
}

MenuCategories FilterMenuCategoriesModel::at(int row) const
{
    const MenuCategoriesModel *list = categories();
    if (!list || row < 0 || row >= rowCount())
        return {};
    return list->byId(data(index(row, 0), MenuCategoriesModel::IdRole).toInt());
}

MenuCategories FilterMenuCategoriesModel::byId(int id) const
{
    const MenuCategoriesModel *list = categories();
    return list ? list->byId(id) : MenuCategories();
}

void FilterMenuCategoriesModel::filterByParentId(int parentId)
{
    if (parentId == parentIdFilter)
        return;
    parentIdFilter = parentId;
    invalidateFilter();
}

void FilterMenuCategoriesModel::filterById(int id)
{
    if (id == idFilter)
        return;
    idFilter = id;
    invalidateFilter();
}

int FilterMenuCategoriesModel::getParentId() const
{
    return parentIdFilter;
}

bool FilterMenuCategoriesModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    const QModelIndex row = source->index(sourceRow, 0);
    const int id = source->data(row, MenuCategoriesModel::IdRole).toInt();
    const int parentId = source->data(row, MenuCategoriesModel::ParentIdRole).toInt();
    return (idFilter == 0 || id == idFilter) && (ignoreParent || parentId == parentIdFilter);
}

const MenuCategoriesModel *FilterMenuCategoriesModel::categories() const
{
    return qobject_cast<const MenuCategoriesModel *>(sourceModel());
}
