#include "HallViewModel.h"

#include "env/AppEnv.h"

#include <QSqlQuery>

void HallViewRow::fromRow(const QSqlQuery &query)
{
    id = query.value(QStringLiteral("id")).toInt();
    name = query.value(QStringLiteral("name")).toString();
}

HallViewModel::HallViewModel(const AppEnv *env)
    : env(env)
{
    connect(&env->hallModel, &QAbstractItemModel::modelReset, this, &HallViewModel::update);
    // The halls may have loaded before the page existed: the first switch-on reads them.
    update();
}

QVariant HallViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    const HallViewRow &row = rows.at(index.row());
    switch (role) {
    case IdRole: return row.id;
    case TextRole: return row.name;
    default: return {};
    }
}

QHash<int, QByteArray> HallViewModel::roleNames() const
{
    return {{IdRole, "idRole"}, {TextRole, "textRole"}};
}

void HallViewModel::templateUpdate()
{
    reload(QStringLiteral("SELECT h.id, h.name FROM hall h WHERE deleted_at IS NULL ORDER BY created_at, h.id"), {},
           Apply::Keyed);
}
