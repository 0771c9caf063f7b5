#include "FilterMenuState.h"

#include "FilterMenuCategoriesModel.h"
#include "FilterMenuViewModel.h"

#include "models/MenuCategoriesModel.h"

FilterMenuState::FilterMenuState(const MenuCategoriesModel *categories, FilterMenuCategoriesModel *categoryFilter,
                                 FilterMenuCategoriesModel *subcategoryFilter, FilterMenuViewModel *itemFilter)
    : categories(categories)
    , categoryFilter(categoryFilter)
    , subcategoryFilter(subcategoryFilter)
    , itemFilter(itemFilter)
{
}

void FilterMenuState::init()
{
    if (subcategoryFilter->getParentId() != 0)
        return;
    const MenuCategories first = categoryFilter->at(0);
    if (!first.isValid())
        return;
    path << first.id << kMarker;
    second(first.id);
    showItemsOf(first.id);
}

void FilterMenuState::filterCategory(int id, int parentId, int index)
{
    lastIndex = index;
    popBackTo(parentId);
    if (parentId != 0)
        path << parentId;
    path << id << kMarker;
    second(id);
    showItemsOf(id);
}

bool FilterMenuState::filterSubCategory(int id, int parentId, int)
{
    QList<int> ids = categories->childIds(id);
    const bool hasChildren = !ids.isEmpty();
    if (hasChildren) {
        top(parentId);
        second(id);
    }
    popBackTo(parentId);
    path << parentId << id;
    if (hasChildren)
        path << kMarker;
    ids << id;
    itemFilter->filterByCategoryId(ids);
    return hasChildren;
}

int FilterMenuState::popFilter()
{
    // The marker or a leaf, then the current category.
    for (int i = 0; i < 2 && !path.isEmpty(); ++i)
        path.removeLast();
    int current = 0;
    if (path.isEmpty()) {
        top(0);
    } else {
        current = path.takeLast();
        if (path.isEmpty()) {
            top(0);
            if (current != 0) {
                second(current);
                path << current;
            }
        } else {
            const int grandparent = path.takeLast();
            top(grandparent);
            if (current != 0)
                second(current);
            if (grandparent != 0)
                path << grandparent;
            if (current != 0)
                path << current;
        }
    }
    path << kMarker;
    showItemsOf(current);
    return lastIndex;
}

void FilterMenuState::resetFilterCaterogory()
{
    if (path.isEmpty())
        return;
    const int root = path.first();
    top(0);
    second(root);
    path = {root, kMarker};
    showItemsOf(root);
}

void FilterMenuState::reFilter()
{
    int current = 0;
    if (!path.isEmpty()) {
        if (path.last() != kMarker)
            current = path.last();
        else if (path.size() > 1)
            current = path.at(path.size() - 2);
    }
    showItemsOf(current);
}

void FilterMenuState::popBackTo(int id)
{
    while (!path.isEmpty()) {
        if (path.takeLast() == id)
            break;
    }
}

void FilterMenuState::showItemsOf(int category)
{
    QList<int> ids = categories->childIds(category);
    ids << category;
    itemFilter->filterByCategoryId(ids);
}

void FilterMenuState::top(int parentId)
{
    categoryFilter->filterByParentId(parentId);
}

void FilterMenuState::second(int parentId)
{
    subcategoryFilter->filterByParentId(parentId);
}
