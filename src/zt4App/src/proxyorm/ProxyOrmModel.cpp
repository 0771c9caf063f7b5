#include "ProxyOrmModel.h"

#include <QSet>
#include <QMetaType>

#include <utility>

namespace ProxyOrm {

ProxyOrmModel::ProxyOrmModel(const QAbstractItemModel *source, QObject *parent)
    : QAbstractListModel(parent), m_source(source)
{
    connectSource();
}

ProxyOrmModel::~ProxyOrmModel() = default;

void ProxyOrmModel::mapRole(int role, int sourceRole)
{
    m_roleMap.insert(role, sourceRole);
}

int ProxyOrmModel::fromMapRole(int role) const
{
    return m_roleMap.value(role, role);
}

QList<int> ProxyOrmModel::fromMapRole(const QList<int> &roles) const
{
    QList<int> mapped;
    mapped.reserve(roles.size());
    for (int role : roles)
        mapped.append(fromMapRole(role));
    return mapped;
}

void ProxyOrmModel::join(const QAbstractItemModel *model, int keyRole, int joinedKeyRole,
                         const QMap<int, int> &roleMap)
{
    const Join joined{model, keyRole, joinedKeyRole, roleMap};
    for (auto it = roleMap.cbegin(); it != roleMap.cend(); ++it)
        m_joins.insert(it.key(), joined);
    if (!model)
        return;
    const QList<int> roles = roleMap.keys();
    connectFollowed(model, roles);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this, roles](const QModelIndex &, const QModelIndex &, const QList<int> &changed) {
                if (!m_enabled) {
                    m_dirty = true;
                    return;
                }
                if (isSortGroupFilterRole(roles)) {
                    invalidate();
                    return;
                }
                QList<int> mapped;
                for (int role : changed)
                    mapped.append(fromMapJoinRole(role));
                changeAllRows(mapped);
            });
}

QVariant ProxyOrmModel::fromJoin(int row, int role) const
{
    const auto found = m_joins.constFind(role);
    if (found == m_joins.cend() || !found->model)
        return {};
    const Join &joined = *found;
    const QVariant key = data(index(row, 0), joined.keyRole);
    const int count = joined.model->rowCount();
    for (int i = 0; i < count; ++i) {
        const QModelIndex other = joined.model->index(i, 0);
        if (joined.model->data(other, joined.joinedKeyRole) == key)
            return joined.model->data(other, joined.roleMap.value(role));
    }
    return QString(QLatin1String(""));
}

int ProxyOrmModel::fromMapJoinRole(int joinedRole) const
{
    for (auto joined = m_joins.cbegin(); joined != m_joins.cend(); ++joined) {
        const QMap<int, int> &roleMap = joined->roleMap;
        for (auto it = roleMap.cbegin(); it != roleMap.cend(); ++it) {
            if (it.value() == joinedRole)
                return it.key();
        }
    }
    return -1;
}

void ProxyOrmModel::aggregate(int role, const Aggregate &aggregate)
{
    m_aggregates.insert(role, aggregate);
    const QAbstractItemModel *model = aggregate.model();
    if (!model)
        return;
    auto changed = [this, role] { aggregateChanged(role); };
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
}

QVariant ProxyOrmModel::fromAggregate(int row, int role) const
{
    const auto found = m_aggregates.constFind(role);
    if (found == m_aggregates.cend())
        return {};
    return found->get(data(index(row, 0), found->keyRole()));
}

void ProxyOrmModel::where(int role, Where::TypeComparison comparison, const QVariant &value)
{
    m_wheres.insert(role, Where(value, comparison));
}

void ProxyOrmModel::clearWhere(int role)
{
    m_wheres.remove(role);
}

void ProxyOrmModel::groupBy(int role)
{
    m_groupRole = role;
}

void ProxyOrmModel::sort(int role, Qt::SortOrder order)
{
    m_sortRole = role;
    m_sortOrder = order;
}

bool ProxyOrmModel::isJoinRole(int role) const
{
    return m_joins.contains(role);
}

bool ProxyOrmModel::isAggregateRole(int role) const
{
    return m_aggregates.contains(role);
}

bool ProxyOrmModel::isSortGroupFilterRole(int role) const
{
    return role == m_sortRole || role == m_groupRole || m_wheres.contains(role);
}

bool ProxyOrmModel::isSortGroupFilterRole(const QList<int> &roles) const
{
    for (int role : roles) {
        if (isSortGroupFilterRole(role))
            return true;
    }
    return false;
}

int ProxyOrmModel::rowCount(const QModelIndex &) const
{
    if (!m_source)
        return 0;
    return m_rowsActive ? int(m_rows.size()) : m_source->rowCount();
}

QVariant ProxyOrmModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (row < 0 || !m_source)
        return {};
    QModelIndex sourceIndex;
    if (m_rowsActive) {
        if (row >= m_rows.size())
            return {};
        sourceIndex = m_rows.at(row);
    } else {
        if (row >= m_source->rowCount())
            return {};
        sourceIndex = m_source->index(row, 0);
    }
    if (m_joins.contains(role))
        return fromJoin(row, role);
    if (m_aggregates.contains(role))
        return fromAggregate(row, role);
    return m_source->data(sourceIndex, fromMapRole(role));
}

void ProxyOrmModel::enabled(bool on)
{
    m_enabled = on;
    if (on && m_dirty) {
        m_dirty = false;
        invalidate();
    }
}

void ProxyOrmModel::invalidate()
{
    if (m_wheres.isEmpty() && m_sortRole == -1) {
        beginResetModel();
        m_rows.clear();
        m_rowsActive = false;
        endResetModel();
        return;
    }
    beginResetModel();
    filterRows();
    if (m_rows.size() >= 2 && m_groupRole != -1)
        groupRows();
    if (m_rows.size() >= 2 && m_sortRole != -1)
        quickSortRecursive(0, int(m_rows.size()) - 1);
    endResetModel();
    Q_EMIT invalidateFinished();
}

void ProxyOrmModel::invalidateFilter()
{
    beginResetModel();
    filterRows();
    endResetModel();
}

void ProxyOrmModel::invalidateSort()
{
    if (rowCount() <= 1 || m_sortRole == -1)
        return;
    if (!m_rowsActive) {
        // Every source row is shown: the same rows, now in an order of their own.
        const int count = m_source->rowCount();
        m_rows.clear();
        m_rows.reserve(count);
        for (int row = 0; row < count; ++row)
            m_rows.append(m_source->index(row, 0));
        m_rowsActive = true;
    }
    quickSortRecursive(0, int(m_rows.size()) - 1);
    changeAllRows({});
}

bool ProxyOrmModel::needsRebuild() const
{
    return !m_wheres.isEmpty() || m_sortRole != -1 || m_groupRole != -1;
}

void ProxyOrmModel::filterRows()
{
    m_rowsActive = false;
    m_rows.clear();
    const int count = m_source ? m_source->rowCount() : 0;
    for (int row = 0; row < count; ++row) {
        const QModelIndex shown = index(row, 0);
        bool accepted = true;
        // Every predicate is read, also after one has rejected the row.
        for (auto where = m_wheres.cbegin(); where != m_wheres.cend(); ++where)
            accepted = where->isAccepted(data(shown, where.key())) && accepted;
        if (accepted)
            m_rows.append(m_source->index(row, 0));
    }
    m_rowsActive = true;
}

void ProxyOrmModel::groupRows()
{
    // One row per key, the first that has it, the keys in the order they first appear.
    QSet<int> seen;
    QList<QModelIndex> grouped;
    for (int row = 0; row < m_rows.size(); ++row) {
        const int key = data(index(row, 0), m_groupRole).toInt();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        grouped.append(m_rows.at(row));
    }
    m_rows = std::move(grouped);
}

int ProxyOrmModel::partition(int low, int high)
{
    const QVariant pivot = data(index(high, 0), m_sortRole);
    int i = low - 1;
    for (int j = low; j < high; ++j) {
        if (goesBefore(data(index(j, 0), m_sortRole), pivot)) {
            ++i;
            if (i != j)
                m_rows.swapItemsAt(i, j);
        }
    }
    m_rows.swapItemsAt(i + 1, high);
    return i + 1;
}

void ProxyOrmModel::quickSortRecursive(int low, int high)
{
    if (low >= high)
        return;
    const int p = partition(low, high);
    quickSortRecursive(low, p - 1);
    quickSortRecursive(p + 1, high);
}

bool ProxyOrmModel::goesBefore(const QVariant &value, const QVariant &pivot) const
{
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    auto before = [ascending](const auto &v, const auto &p) { return ascending ? v <= p : v >= p; };
    switch (value.typeId()) {
    case QMetaType::Int: return before(value.toInt(), pivot.toInt());
    case QMetaType::Double: return before(value.toDouble(), pivot.toDouble());
    case QMetaType::Float: return before(value.toFloat(), pivot.toFloat());
    case QMetaType::QString: return before(value.toString(), pivot.toString());
    default: return false;
    }
}

void ProxyOrmModel::changeAllRows(const QList<int> &roles)
{
    const int count = rowCount();
    if (count > 0)
        Q_EMIT dataChanged(index(0, 0), index(count - 1, 0), roles);
}

void ProxyOrmModel::connectSource()
{
    if (!m_source)
        return;
    // While every source row is shown the proxy mirrors the source, so its
    // changes are announced as they come, also while the proxy is off.
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (passesThrough()) {
            m_passing = true;
            beginResetModel();
        }
    });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid() && passesThrough()) {
                    m_passing = true;
                    beginInsertRows(QModelIndex(), first, last);
                }
            });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid() && passesThrough()) {
                    m_passing = true;
                    beginRemoveRows(QModelIndex(), first, last);
                }
            });

    // After the change: end what was passed on, then rebuild when the rules ask for it.
    auto settle = [this](void (ProxyOrmModel::*end)()) {
        const bool passed = std::exchange(m_passing, false);
        if (passed)
            (this->*end)();
        if (!m_enabled) {
            m_dirty = true;
            return;
        }
        // A shown row list that nothing asks for any more goes back to passing through.
        if (needsRebuild() || !passed)
            invalidate();
    };
    connect(m_source, &QAbstractItemModel::modelReset, this,
            [settle] { settle(&ProxyOrmModel::endResetModel); });
    connect(m_source, &QAbstractItemModel::rowsInserted, this, [settle](const QModelIndex &parent) {
        if (!parent.isValid())
            settle(&ProxyOrmModel::endInsertRows);
    });
    connect(m_source, &QAbstractItemModel::rowsRemoved, this, [settle](const QModelIndex &parent) {
        if (!parent.isValid())
            settle(&ProxyOrmModel::endRemoveRows);
    });
    connect(m_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (!m_enabled) {
                    m_dirty = true;
                    return;
                }
                const QList<int> mapped = fromMapRole(roles);
                // No roles means every role, the filtered, grouped and sorted ones too.
                if (mapped.isEmpty() ? needsRebuild() : isSortGroupFilterRole(mapped))
                    invalidate();
                else
                    changeAllRows(mapped);
            });
}

void ProxyOrmModel::connectFollowed(const QAbstractItemModel *model, const QList<int> &roles)
{
    auto changed = [this, roles] {
        if (!m_enabled) {
            m_dirty = true;
            return;
        }
        if (isSortGroupFilterRole(roles))
            invalidate();
        else
            changeAllRows(roles);
    };
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
}

void ProxyOrmModel::aggregateChanged(int role)
{
    if (!m_enabled) {
        m_dirty = true;
        return;
    }
    if (isSortGroupFilterRole(role))
        invalidate();
    else
        changeAllRows({role});
}

} // namespace ProxyOrm
