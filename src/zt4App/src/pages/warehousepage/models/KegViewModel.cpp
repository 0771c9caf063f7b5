#include "KegViewModel.h"

#include "env/AppEnv.h"

namespace {

const QString kKegSelect = QStringLiteral(
    "SELECT k.*, m.name AS menu_name, t.name AS tap_name, k.quantity - k.used_quantity AS residue "
    "FROM keg k"
    " LEFT JOIN menu m ON m.id = k.menu_id"
    " LEFT JOIN tap t ON t.id = k.tap_id "
    "WHERE k.deleted_at IS NULL "
    "ORDER BY k.created_at, k.id");

} // namespace

KegViewModel::KegViewModel(const AppEnv *env)
    : m_env(env)
{
    // Either store may reset from a pool thread; the list reloads on its own.
    connect(&env->kegModel, &KegModel::modelReset, this, [this] { update(); });
    connect(&env->tapModel, &TapModel::modelReset, this, [this] { update(); });
}

QVariant KegViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= rows.size())
        return {};
    const KegRow &row = rows.at(index.row());
    switch (role) {
    case UuidRole:
        return row.uuid;
    case NameRole:
        return row.menu_name;
    case QuantityRole:
        return row.quantity;
    case UsedQuantityRole:
        return row.used_quantity;
    case ResidueRole:
        return row.residue;
    case ExpiredAtRole:
        return row.expired_at;
    case RottedAtRole:
        return row.rotted_at;
    case OpennedAtRole:
        return row.opened_at;
    case MarkcodeRole:
        return row.markcode;
    case TapIdRole:
        return row.tap_id;
    case TapNameRole:
        return row.tap_name;
    case CreatedAtRole:
        return row.created_at;
    case UpdatedAtRole:
        return row.updated_at;
    case DeletedAtRole:
        return row.deleted_at;
    default:
        return {};
    }
}

QHash<int, QByteArray> KegViewModel::roleNames() const
{
    return {{UuidRole, "uuid"},
            {NameRole, "name"},
            {QuantityRole, "quantity"},
            {UsedQuantityRole, "usedQuantity"},
            {ResidueRole, "residue"},
            {ExpiredAtRole, "expiredAt"},
            {RottedAtRole, "rottedAt"},
            {OpennedAtRole, "opennedAt"},
            {MarkcodeRole, "markcode"},
            {TapIdRole, "tapId"},
            {TapNameRole, "tapName"},
            {CreatedAtRole, "createdAt"},
            {UpdatedAtRole, "updatedAt"},
            {DeletedAtRole, "deletedAt"}};
}

void KegViewModel::templateUpdate()
{
    reload(kKegSelect, {}, Apply::Reset);
}
