#include "StopListMenuViewModel.h"

#include "env/AppEnv.h"

#include <QJsonArray>

namespace {

// Every live dish on sale, stopped or not, in the menu's order; its kegs count
// only while they stand on a tap.
const QString kStopListMenuSelect = QStringLiteral(
    "SELECT m.id, m.uuid, m.category_id, m.legal_entity_id, m.name, m.vat, m.taxation, m.price, m.is_bulk,"
    " m.is_active, m.sort_position, m.image, m.icon, m.icon_color, m.created_at, m.updated_at, m.deleted_at,"
    " m.is_stopped, m.stopped_by, m.stopped_at, m.stopped_comment,"
    " k.quantity AS keg_quantity, k.used_quantity AS keg_used_quantity,"
    " (SELECT c.name FROM menu_category c WHERE c.id = m.category_id LIMIT 1) AS name_category,"
    " (SELECT COALESCE(u.firstname, '') || ' ' || COALESCE(u.lastname, '') FROM user_general u"
    "  WHERE u.id = m.stopped_by LIMIT 1) AS user_name "
    "FROM menu m"
    " LEFT JOIN (SELECT menu_id, SUM(quantity) AS quantity, SUM(used_quantity) AS used_quantity FROM keg"
    "  WHERE tap_id IS NOT NULL GROUP BY menu_id) k ON k.menu_id = m.id "
    "WHERE m.deleted_at IS NULL AND m.is_active = 1 "
    "ORDER BY m.sort_position, m.id");

} // namespace

StopListMenuViewModel::StopListMenuViewModel(const AppEnv *env)
    : MenuDishList(env)
{
    connect(&env->menuModel, &QAbstractItemModel::modelReset, this, [this] { update(); });
    // The menu may have loaded before the list was built; the first showing reads it.
    update();
}

QVariant StopListMenuViewModel::rowValue(const StopListMenuRow &row, int role) const
{
    switch (role) {
    case NameCategoryRole:
        return row.name_category;
    case StoppedByRole:
        return row.stopped_by;
    case StoppedAtRole:
        return row.stopped_at;
    case UserNameRole:
        return row.user_name;
    case IsCheckRole:
        return row.is_check;
    default:
        return {};
    }
}

bool StopListMenuViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.row() < 0 || index.row() >= rows.size())
        return false;
    if (role != IsCheckRole)
        return true;
    const bool check = value.toBool();
    StopListMenuRow &row = rows[index.row()];
    if (row.is_check != check) {
        row.is_check = check;
        allRowsChanged();
    }
    return true;
}

QHash<int, QByteArray> StopListMenuViewModel::roleNames() const
{
    return {{MenuIdRole, "menuId"},
            {UuIdRole, "uuId"},
            {LegalEntityIdRole, "legalEntityId"},
            {CategoryIdRole, "categoryId"},
            {NameCategoryRole, "nameCategory"},
            {NameRole, "name"},
            {VatRole, "vat"},
            {TaxationRole, "taxatione"},
            {PriceRole, "price"},
            {IsBulkRole, "isBulk"},
            {IsActiveRole, "isActive"},
            {SortPositionRole, "sortPosition"},
            {ImageRole, "image"},
            {IconRole, "icon"},
            {IconColorRole, "iconColor"},
            {CreatedAtRole, "createdAt"},
            {UpdatedAtRole, "updatedAt"},
            {DeletedAtRole, "deletedAt"},
            {KegQuantityRole, "kegQuatity"},
            {KegUsedQuantityRole, "kegUsedQuatity"},
            {IsStoppedRole, "isStopped"},
            {StoppedByRole, "stoppedBy"},
            {StoppedAtRole, "stoppedAt"},
            {StoppedCommentRole, "stoppedComment"},
            {UserNameRole, "userName"},
            {IsCheckRole, "isCheck"}};
}

bool StopListMenuViewModel::isFullChecked() const
{
    if (rows.isEmpty())
        return false;
    for (const StopListMenuRow &row : rows) {
        if (row.is_stopped && !row.is_check)
            return false;
    }
    return true;
}

QJsonObject StopListMenuViewModel::toJson() const
{
    QJsonArray ids;
    for (const StopListMenuRow &row : rows) {
        if (row.is_stopped && row.is_check)
            ids.append(row.id);
    }
    return {{"menu_ids", ids}, {"is_stopped", true}};
}

void StopListMenuViewModel::templateUpdate()
{
    reload(kStopListMenuSelect, {}, Apply::Reset);
}

void StopListMenuViewModel::fullChecked(bool status)
{
    for (StopListMenuRow &row : rows) {
        if (row.is_stopped)
            row.is_check = status;
    }
    allRowsChanged();
}

void StopListMenuViewModel::allRowsChanged()
{
    if (!rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(rows.size()) - 1), {});
}
