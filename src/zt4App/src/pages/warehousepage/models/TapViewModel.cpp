#include "TapViewModel.h"

#include "env/AppEnv.h"

namespace {

// Bound: the edited keg's uuid, twice (its own tap, and the kegs other than it);
// a null text binds as NULL, which would make no keg another one.
const QString kTapSelect = QStringLiteral(
    "WITH own AS (SELECT tap_id FROM keg WHERE uuid = COALESCE(?, '') AND tap_id IS NOT NULL LIMIT 1) "
    "SELECT t.id, t.name FROM tap t"
    " LEFT JOIN own o ON o.tap_id = t.id "
    "WHERE o.tap_id IS NOT NULL"
    " OR NOT EXISTS (SELECT 1 FROM keg k WHERE k.tap_id = t.id AND k.uuid <> COALESCE(?, '')"
    "  AND k.deleted_at IS NULL) "
    "ORDER BY o.tap_id IS NULL, t.id");

} // namespace

TapViewModel::TapViewModel(const AppEnv *env)
    : m_env(env)
{
    connect(&env->tapModel, &TapModel::modelReset, this, [this] { update(); });
}

QVariant TapViewModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= rows.size())
        return {};
    const TapRow &row = rows.at(index.row());
    switch (role) {
    case IdRole:
        return row.id;
    case NameRole:
        return row.name;
    default:
        return {};
    }
}

QHash<int, QByteArray> TapViewModel::roleNames() const
{
    return {{IdRole, "idRole"}, {NameRole, "nameRole"}};
}

void TapViewModel::templateUpdate()
{
    reload(kTapSelect, {m_kegUuid, m_kegUuid}, Apply::RowCount);
}

void TapViewModel::filterByKeg(const QString &kegUuid)
{
    m_kegUuid = kegUuid;
    // A switch during a reload is read by the reload that follows it.
    update();
}
