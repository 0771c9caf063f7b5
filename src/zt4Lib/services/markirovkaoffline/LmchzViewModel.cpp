#include "LmchzViewModel.h"

#include "core/Logger.h"
#include "env/AppEnv.h"

#include <QPointer>
#include <QThread>

LmchzViewModel::LmchzViewModel(const AppEnv *env, QObject *parent)
    : QAbstractListModel(parent)
    , m_env(env)
    , m_legalEntities(&env->legalEntityModel)
{
    connect(m_legalEntities, &QAbstractItemModel::modelReset, this, &LmchzViewModel::invalidate);
    connect(m_legalEntities, &QAbstractItemModel::dataChanged, this, &LmchzViewModel::invalidate);
    connect(m_legalEntities, &QAbstractItemModel::rowsInserted, this, &LmchzViewModel::invalidate);
    connect(m_legalEntities, &QAbstractItemModel::rowsRemoved, this, &LmchzViewModel::invalidate);
    connect(&env->markirovkaOfflineConfig, &PrivateEnvVariable::changed, this, &LmchzViewModel::invalidate);
}

int LmchzViewModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return int(m_rows.size());
}

QVariant LmchzViewModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    const LmchzEntity &entity = m_rows.at(row);
    switch (role) {
    case IsConnectedRole: return entity.isConnected;
    case LegalEntityNameRole: return entity.legalEntityName;
    case VersionRole: return entity.version;
    case StatusRole: return entity.status;
    case RequiresDownloadRole: return entity.requiresDownload;
    case OperationModeRole: return entity.operationMode;
    case InstRole: return entity.inst;
    case LastSyncRole: return entity.lastSync;
    case LastUpdateRole: return entity.lastUpdate;
    case LegalEntityIdRole: return entity.legalEntityId;
    default: return QVariant();
    }
}

QHash<int, QByteArray> LmchzViewModel::roleNames() const
{
    return {{IsConnectedRole, "isConnected"},   {LegalEntityNameRole, "legalEntityName"},
            {VersionRole, "version"},           {StatusRole, "status"},
            {RequiresDownloadRole, "requiresDownload"}, {OperationModeRole, "operationMode"},
            {InstRole, "inst"},                 {LastSyncRole, "lastSync"},
            {LastUpdateRole, "lastUpdate"},     {LegalEntityIdRole, "legalEntityId"}};
}

int LmchzViewModel::indexOf(int legalEntityId) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).legalEntityId == legalEntityId)
            return row;
    }
    return -1;
}

void LmchzViewModel::invalidate()
{
    ZT_SCOPE("invalidate");
    beginResetModel();
    m_rows.clear();
    const MarkirovkaOfflineConfig config = m_env->markirovkaOfflineConfig.value();
    const int count = m_legalEntities->rowCount();
    for (int row = 0; row < count; ++row) {
        const LegalEntity legalEntity = m_legalEntities->at(row);
        LmchzEntity entity;
        entity.legalEntityId = legalEntity.id;
        entity.legalEntityName = legalEntity.name;
        entity.isActive = config.instance(legalEntity.id).isActive;
        m_rows.append(entity);
    }
    endResetModel();
}

void LmchzViewModel::setLmChzStatus(int legalEntityId, StatusResponse status)
{
    if (QThread::currentThread() == thread()) {
        applyStatus(legalEntityId, status);
        return;
    }
    QPointer<LmchzViewModel> self(this);
    QMetaObject::invokeMethod(this, [self, legalEntityId, status] {
        if (self)
            self->applyStatus(legalEntityId, status);
    });
}

void LmchzViewModel::applyStatus(int legalEntityId, const StatusResponse &status)
{
    const int row = indexOf(legalEntityId);
    if (row < 0)
        return;
    LmchzEntity &entity = m_rows[row];
    entity.isConnected = true;
    entity.version = status.version;
    entity.status = status.status;
    entity.requiresDownload = status.requiresDownload;
    entity.operationMode = status.operationMode;
    entity.inst = status.inst;
    entity.lastSync = status.lastSync;
    entity.lastUpdate = status.lastUpdate;
    Q_EMIT dataChanged(index(row), index(row));
}
