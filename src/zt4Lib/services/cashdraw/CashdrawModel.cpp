#include "CashdrawModel.h"

int CashdrawModel::rowCount(const QModelIndex &) const
{
    return int(m_devices.size());
}

QVariant CashdrawModel::data(const QModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_devices.size())
        return {};
    const CashdrawDevice &device = m_devices.at(index.row());
    switch (role) {
    case TypeRole:
        return device.type;
    case NameRole:
        return device.name;
    case UuidRole:
        return device.uuid;
    default:
        return {};
    }
}

QHash<int, QByteArray> CashdrawModel::roleNames() const
{
    return {{TypeRole, "type"}, {NameRole, "name"}, {UuidRole, "uuid"}};
}

void CashdrawModel::clear()
{
    beginResetModel();
    m_devices.clear();
    endResetModel();
}

void CashdrawModel::append(const CashdrawDevice &device)
{
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_devices.append(device);
    endInsertRows();
}

CashdrawDevice CashdrawModel::at(int row) const
{
    return m_devices.at(row);
}
