#include "DeviceModel.h"

namespace {
// Each role's key in a reported object; the row's MAC address comes as "macAddress".
const char *keyOf(int role)
{
    switch (role) {
    case DeviceModel::TypeRole:
        return "type";
    case DeviceModel::IpRole:
        return "ip";
    case DeviceModel::PortRole:
        return "port";
    case DeviceModel::MacRole:
        return "macAddress";
    case DeviceModel::ConnectionTypeRole:
        return "connectionType";
    default:
        return nullptr;
    }
}
} // namespace

DeviceModel::DeviceModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

DeviceModel::DeviceModel(const DeviceModel &other)
    : QAbstractListModel(nullptr)
{
    for (const QJsonValue &device : other.m_devices)
        append(device.toObject());
}

int DeviceModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_devices.size());
}

QVariant DeviceModel::data(const QModelIndex &index, int role) const
{
    const char *key = keyOf(role);
    if (!key || !index.isValid() || index.row() < 0 || index.row() >= m_devices.size())
        return QVariant();
    return m_devices.at(index.row()).toObject().value(QLatin1String(key)).toVariant();
}

QHash<int, QByteArray> DeviceModel::roleNames() const
{
    return {{TypeRole, "type"}, {IpRole, "ip"}, {PortRole, "port"}, {MacRole, "mac"}, {ConnectionTypeRole, "connectionType"}};
}

void DeviceModel::append(const QJsonObject &device)
{
    if (m_devices.contains(device))
        return;
    const int row = int(m_devices.size());
    beginInsertRows(QModelIndex(), row, row);
    m_devices.append(device);
    endInsertRows();
}

void DeviceModel::append(const QJsonArray &devices)
{
    for (const QJsonValue &device : devices)
        append(device.toObject());
}

void DeviceModel::clear()
{
    if (m_devices.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_devices.size()) - 1);
    while (!m_devices.isEmpty())
        m_devices.removeLast();
    endRemoveRows();
}
