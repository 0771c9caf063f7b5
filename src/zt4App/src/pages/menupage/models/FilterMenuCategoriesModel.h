#pragma once

#include "records/MenuCategories.h"

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

class MenuCategoriesModel;

// One strip of category chips over the category list: the categories with a
// given parent, or one given category, or every level when built to ignore parents.
class FilterMenuCategoriesModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by its page")
public:
    explicit FilterMenuCategoriesModel(QObject *parent = nullptr, bool ignoreParent = false);

    // The category of a proxy row; a default (invalid) one outside the proxy.
    MenuCategories at(int row) const;
    MenuCategories byId(int id) const;

public Q_SLOTS:
    void filterByParentId(int parentId);
    void filterById(int id);
    int getParentId() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const MenuCategoriesModel *categories() const;

    bool ignoreParent = false;
    int parentIdFilter = 0;
    int idFilter = 0;
};
