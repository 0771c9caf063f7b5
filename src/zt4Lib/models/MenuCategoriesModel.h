#pragma once

#include "ReferenceListModel.h"

#include "records/MenuCategories.h"

// The live menu categories, a tree through parent_id, in the order the table
// gives them. The menu page filters and navigates the tree through it.
class MenuCategoriesModel : public ReferenceListModel<MenuCategories>
{
    Q_OBJECT
public:
    // These numbers start at Qt's first user role itself.
    enum Roles {
        IdRole = Qt::UserRole,
        UuIdRole,
        ParentIdRole,
        NameRole,
        ImageRole,
        IconRole,
        IconColorRole,
        BackgroundColorRole,
        CreatedAtRole,
        UpdatedAtRole,
        DeletedAtRole,
    };

    explicit MenuCategoriesModel(QObject *parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    // A copy of the record at the row; a default one outside the list.
    MenuCategories at(int row) const;
    // The first category with the id, or a default one.
    MenuCategories byId(int id) const;
    // The parent of the first category with the id, or 0.
    int parentIdById(int id) const;
    // Every category whose parent is the given id, in list order.
    QList<MenuCategories> byParentId(int parentId) const;
    // Every category below the given one, nearest first, each once; the
    // given id itself is not among them, and the order of the rows does not
    // matter.
    QList<int> childIds(int id) const;

protected:
    QString selectStatement() const override;
    QString purgeStatement() const override;
    QVariant roleData(const MenuCategories &record, int role) const override;
};
