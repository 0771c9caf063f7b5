#include "MqttDeviceModel.h"

MqttDeviceModel::MqttDeviceModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MqttDeviceModel::rowCount(const QModelIndex &) const
{
    return int(m_devices.size());
}

QVariant MqttDeviceModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_devices.size())
        return {};
    const MqttDevice &device = m_devices.at(row);
    switch (role) {
    case NameRole:
        return device.name;
    case UuidRole:
        return device.uuid;
    case TypeRole:
        return device.type;
    case IsMasterRole:
        return device.isMaster;
    case LastHeartbeatRole:
        return device.lastHeartbeat;
    default:
        return {};
    }
}

QHash<int, QByteArray> MqttDeviceModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {UuidRole, "uuid"},
        {TypeRole, "type"},
        {IsMasterRole, "isMaster"},
        {LastHeartbeatRole, "lastHeartbeat"},
    };
}

void MqttDeviceModel::insert(const MqttDevice &device)
{
    for (int row = 0; row < m_devices.size(); ++row) {
        MqttDevice &known = m_devices[row];
        if (known.uuid == device.uuid && known.type == device.type) {
            known = device;
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed);
            return;
        }
    }
    const int row = int(m_devices.size());
    beginInsertRows(QModelIndex(), row, row);
    m_devices.append(device);
    endInsertRows();
}
