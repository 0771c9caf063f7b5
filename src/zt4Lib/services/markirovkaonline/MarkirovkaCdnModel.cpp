#include "MarkirovkaCdnModel.h"

#include <QJsonObject>

#include <algorithm>

MarkirovkaCdnModel::MarkirovkaCdnModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MarkirovkaCdnModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return int(m_rows.size());
}

QVariant MarkirovkaCdnModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    const MarkCdn &cdn = m_rows.at(row);
    switch (role) {
    case NameRole: return cdn.name;
    case PingRole: return cdn.ping;
    case UseRole: return cdn.use;
    default: return QVariant();
    }
}

QHash<int, QByteArray> MarkirovkaCdnModel::roleNames() const
{
    return {{NameRole, "name"}, {PingRole, "ping"}, {UseRole, "use"}};
}

MarkCdn MarkirovkaCdnModel::byName(const QString &host) const
{
    for (const MarkCdn &cdn : m_rows) {
        if (cdn.name == host)
            return cdn;
    }
    return MarkCdn();
}

void MarkirovkaCdnModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QJsonArray MarkirovkaCdnModel::toJson() const
{
    QJsonArray array;
    for (const MarkCdn &cdn : m_rows)
        array.append(QJsonObject{{QStringLiteral("host"), cdn.name}, {QStringLiteral("ping"), cdn.ping}});
    return array;
}

void MarkirovkaCdnModel::fromJson(const QJsonArray &array)
{
    beginResetModel();
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        m_rows.append(MarkCdn{object.value(QLatin1String("host")).toString(),
                              object.value(QLatin1String("ping")).toInt(), true});
    }
    endResetModel();
    sort();
}

void MarkirovkaCdnModel::insert(const QString &host, int ping)
{
    bool matched = false;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).name != host)
            continue;
        m_rows[row].ping = ping;
        matched = true;
        Q_EMIT dataChanged(index(row), index(row));
    }
    if (!matched) {
        const int row = int(m_rows.size());
        beginInsertRows(QModelIndex(), row, row);
        m_rows.append(MarkCdn{host, ping, true});
        endInsertRows();
    }
    sort();
}

void MarkirovkaCdnModel::useCdn(const QString &host, bool use)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).name != host || m_rows.at(row).use == use)
            continue;
        m_rows[row].use = use;
        Q_EMIT dataChanged(index(row), index(row), {UseRole});
    }
}

void MarkirovkaCdnModel::sort()
{
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const MarkCdn &a, const MarkCdn &b) { return a.ping < b.ping; });
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}
