#include "LegalEntityMarkirovkaModel.h"

#include "env/AppEnv.h"

LegalEntityMarkirovkaModel::LegalEntityMarkirovkaModel(const AppEnv *env, QObject *parent)
    : QAbstractListModel(parent)
    , m_env(env)
    , m_legalEntities(&env->legalEntityModel)
{
    connect(&env->markirovkaOnlineConfig, &PrivateEnvVariable::changed, this, &LegalEntityMarkirovkaModel::invalidate);
    connect(m_legalEntities, &QAbstractItemModel::modelReset, this, &LegalEntityMarkirovkaModel::invalidate);
    connect(m_legalEntities, &QAbstractItemModel::dataChanged, this, &LegalEntityMarkirovkaModel::invalidate);
    connect(m_legalEntities, &QAbstractItemModel::rowsInserted, this, &LegalEntityMarkirovkaModel::invalidate);
    connect(m_legalEntities, &QAbstractItemModel::rowsRemoved, this, &LegalEntityMarkirovkaModel::invalidate);
}

int LegalEntityMarkirovkaModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return int(m_rows.size());
}

QVariant LegalEntityMarkirovkaModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    switch (role) {
    case NameRole: return m_rows.at(row).name;
    case RrEnabledRole: return m_rows.at(row).rrEnabled;
    default: return QVariant();
    }
}

QHash<int, QByteArray> LegalEntityMarkirovkaModel::roleNames() const
{
    return {{NameRole, "name"}, {RrEnabledRole, "rrEnabled"}};
}

void LegalEntityMarkirovkaModel::invalidate()
{
    beginResetModel();
    m_rows.clear();
    const MarkirovkaOnlineConfig config = m_env->markirovkaOnlineConfig.value();
    const int count = m_legalEntities->rowCount();
    for (int row = 0; row < count; ++row) {
        const LegalEntity legalEntity = m_legalEntities->at(row);
        const auto entry = config.instances.constFind(legalEntity.id);
        m_rows.append({legalEntity.name, entry != config.instances.constEnd() && entry->isActive});
    }
    endResetModel();
}
