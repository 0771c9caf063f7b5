#include "KegMenuViewModel.h"

#include "env/AppEnv.h"
#include "records/Nomenclature.h"

namespace {

// A keg belongs to a dish through their common stock item. Bound: the keg
// uuid and the two keg sale kinds.
const QString kKegMenuSelect = QStringLiteral(
    "SELECT m.id, m.uuid, m.name, MAX(CASE WHEN k.uuid = ? THEN 1 ELSE 0 END) AS has_specific_keg "
    "FROM menu m"
    " LEFT JOIN nomenclature n ON n.id = m.nomenclature_id"
    " LEFT JOIN keg k ON k.nomenclature_id = n.id "
    "WHERE m.is_active = 1 AND m.deleted_at IS NULL AND n.sale_specification IN (?, ?) "
    "GROUP BY m.id "
    "ORDER BY has_specific_keg DESC, m.sort_position, m.id");

} // namespace

KegMenuViewModel::KegMenuViewModel(const AppEnv *env)
    : m_env(env)
{
    connect(&env->menuModel, &QAbstractItemModel::modelReset, this, [this] { update(); });
}

QVariant KegMenuViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= rows.size())
        return {};
    const KegMenuRow &row = rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case UuIdRole:
        return row.uuid;
    case NameRole:
        return row.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> KegMenuViewModel::roleNames() const
{
    return {{IdRole, "idRole"}, {UuIdRole, "uuIdRole"}, {NameRole, "nameRole"}};
}

void KegMenuViewModel::templateUpdate()
{
    reload(kKegMenuSelect,
           {m_kegUuid, Nomenclature::SALE_SPECIFICATION_KEG_NON_ALCOHOL, Nomenclature::SALE_SPECIFICATION_KEG_ALCOHOL},
           Apply::RowCount);
}

void KegMenuViewModel::filterByKeg(const QString &kegUuid)
{
    m_kegUuid = kegUuid;
    // A switch during a reload is read by the reload that follows it.
    update();
}
