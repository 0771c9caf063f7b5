#include "MqttDeviceModel.h"

#include <QTimer>

#include <algorithm>
#include <utility>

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
    const Key key(device.uuid, device.type);
    const auto known = m_rows.constFind(key);
    if (known != m_rows.cend()) {
        m_devices[*known] = device;
        const QModelIndex changed = index(*known);
        Q_EMIT dataChanged(changed, changed);
        return;
    }
    if (m_devices.size() >= maxDevices) {
        // The newcomer takes the row of the one heard longest ago; of equals, the first heard.
        int oldest = 0;
        for (int row = 1; row < m_devices.size(); ++row) {
            if (m_devices.at(row).lastHeartbeat < m_devices.at(oldest).lastHeartbeat)
                oldest = row;
        }
        m_rows.remove(Key(m_devices.at(oldest).uuid, m_devices.at(oldest).type));
        m_devices[oldest] = device;
        m_rows.insert(key, oldest);
        const QModelIndex changed = index(oldest);
        Q_EMIT dataChanged(changed, changed);
        return;
    }
    const int row = int(m_devices.size());
    beginInsertRows(QModelIndex(), row, row);
    m_devices.append(device);
    m_rows.insert(key, row);
    endInsertRows();
}

void MqttDeviceModel::offer(const MqttDevice &device)
{
    QMutexLocker lock(&m_offeredMutex);
    const Key key(device.uuid, device.type);
    if (!m_offered.contains(key) && m_offered.size() >= maxDevices) {
        // More than the rows can hold: the one offered longest ago would leave them anyway.
        auto oldest = m_offered.begin();
        for (auto it = m_offered.begin(); it != m_offered.end(); ++it) {
            if (it->order < oldest->order)
                oldest = it;
        }
        m_offered.erase(oldest);
    }
    m_offered.insert(key, {++m_offers, device});
    if (std::exchange(m_flushAsked, true))
        return;
    QMetaObject::invokeMethod(
        this, [this]() { QTimer::singleShot(flushMs, this, &MqttDeviceModel::flush); }, Qt::QueuedConnection);
}

void MqttDeviceModel::flush()
{
    QList<Offered> offered;
    {
        QMutexLocker lock(&m_offeredMutex);
        offered = m_offered.values();
        m_offered.clear();
        m_flushAsked = false;
    }
    std::sort(offered.begin(), offered.end(),
              [](const Offered &a, const Offered &b) { return a.order < b.order; });
    for (const Offered &one : std::as_const(offered))
        insert(one.device);
}

QString MqttDeviceModel::terminalName(int userId) const
{
    const MqttDevice *heard = nullptr;
    for (const MqttDevice &device : m_devices) {
        if (userId != 0 && device.userId == userId && device.type == QLatin1String("terminal")
            && (!heard || device.lastHeartbeat >= heard->lastHeartbeat))
            heard = &device;
    }
    return heard ? heard->name : QString();
}
