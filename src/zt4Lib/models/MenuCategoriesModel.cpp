#include "MenuCategoriesModel.h"

#include <QSet>

MenuCategoriesModel::MenuCategoriesModel(QObject *parent)
    : ReferenceListModel(parent)
{
}

QHash<int, QByteArray> MenuCategoriesModel::roleNames() const
{
    return {
        {IdRole, "idRole"},
        {UuIdRole, "uuIdRole"},
        {ParentIdRole, "parentIdRole"},
        {NameRole, "nameRole"},
        {ImageRole, "imageRole"},
        {IconRole, "iconRole"},
        {IconColorRole, "iconColorRole"},
        {BackgroundColorRole, "backgroundColorRole"},
        {CreatedAtRole, "createdAtRole"},
        {UpdatedAtRole, "updatedAtRole"},
        {DeletedAtRole, "deletedAtRole"},
    };
}

QVariant MenuCategoriesModel::roleData(const MenuCategories &record, int role) const
{
    switch (role) {
    case IdRole:
        return record.id;
    case UuIdRole:
        return record.uuid;
    case ParentIdRole:
        return record.parent_id;
    case NameRole:
        return record.name;
    case ImageRole:
        return record.image;
    case IconRole:
        return record.icon;
    case IconColorRole:
        return record.icon_color;
    case BackgroundColorRole:
        return record.background_color;
    case CreatedAtRole:
        return record.created_at;
    case UpdatedAtRole:
        return record.updated_at;
    case DeletedAtRole:
        return record.deleted_at;
    default:
        return {};
    }
}

MenuCategories MenuCategoriesModel::at(int row) const
{
    ZT_SCOPE("MenuCategoriesModel::at");
    return recordAt(row);
}

MenuCategories MenuCategoriesModel::byId(int id) const
{
    ZT_SCOPE("MenuCategoriesModel::byId");
    return findRecord([id](const MenuCategories &record) { return record.id == id; });
}

int MenuCategoriesModel::parentIdById(int id) const
{
    ZT_SCOPE("MenuCategoriesModel::parentIdById");
    return findRecord([id](const MenuCategories &record) { return record.id == id; }).parent_id;
}

QList<MenuCategories> MenuCategoriesModel::byParentId(int parentId) const
{
    ZT_SCOPE("MenuCategoriesModel::byParentId");
    QList<MenuCategories> children;
    for (const MenuCategories &record : snapshot()->list) {
        if (record.parent_id == parentId)
            children.append(record);
    }
    return children;
}

QList<int> MenuCategoriesModel::childIds(int id) const
{
    ZT_SCOPE("MenuCategoriesModel::childIds");
    const Snapshot rows = snapshot();
    // The back office sends a child before its parent as readily as after,
    // so the tree is walked level by level instead of in row order; each
    // category is taken once, which also ends a loop in the parent links.
    QHash<int, QList<int>> children;
    for (const MenuCategories &record : rows->list)
        children[record.parent_id].append(record.id);

    QList<int> found;
    QSet<int> seen{id};
    QList<int> pending{id};
    for (qsizetype next = 0; next < pending.size(); ++next) {
        for (int child : children.value(pending.at(next))) {
            if (seen.contains(child))
                continue;
            seen.insert(child);
            pending.append(child);
            found.append(child);
        }
    }
    return found;
}

QString MenuCategoriesModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM menu_category WHERE deleted_at IS NULL");
}

// A soft-deleted category stays while any menu row, deleted or not, is filed under it.
QString MenuCategoriesModel::purgeStatement() const
{
    return QStringLiteral("DELETE FROM menu_category WHERE deleted_at IS NOT NULL AND id NOT IN "
                          "(SELECT category_id FROM menu WHERE category_id IS NOT NULL)");
}
