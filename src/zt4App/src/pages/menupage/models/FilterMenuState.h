#pragma once

#include <QList>

class FilterMenuCategoriesModel;
class FilterMenuViewModel;
class MenuCategoriesModel;

// The menu page's walk through the category tree: the path of opened
// categories from the top down, ending in -1 while the second strip shows the
// children of the last one, or in a leaf chosen in the second strip. Each step
// sets the two chip strips and the grid's categories. GUI thread only.
class FilterMenuState
{
public:
    FilterMenuState(const MenuCategoriesModel *categories, FilterMenuCategoriesModel *categoryFilter,
                    FilterMenuCategoriesModel *subcategoryFilter, FilterMenuViewModel *itemFilter);

    int pathLength() const { return static_cast<int>(path.size()); }
    QList<int> currentPath() const { return path; }

    // Opens the first top-level category, once the categories are there.
    void init();
    // A chip of the top strip.
    void filterCategory(int id, int parentId, int index = -1);
    // A chip of the second strip; answers whether the category has children
    // (it then moves up to the top strip).
    bool filterSubCategory(int id, int parentId, int index = -1);
    // Back one level; answers the index of the last top-strip chip chosen.
    int popFilter();
    // Home: back to the top-level category where the walk started.
    void resetFilterCaterogory();
    // Shows the current category's dishes again (after the search).
    void reFilter();

private:
    static constexpr int kMarker = -1;

    void popBackTo(int id);
    void showItemsOf(int category);
    void top(int parentId);
    void second(int parentId);

    int lastIndex = 0;
    QList<int> path;
    const MenuCategoriesModel *categories;
    FilterMenuCategoriesModel *categoryFilter;
    FilterMenuCategoriesModel *subcategoryFilter;
    FilterMenuViewModel *itemFilter;
};
