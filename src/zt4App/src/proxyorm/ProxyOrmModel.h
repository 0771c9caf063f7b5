#pragma once

#include "Aggregate.h"
#include "Where.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QModelIndex>

namespace ProxyOrm {

// A list shown through rules declared once, usually in a subclass's
// constructor: role mapping, roles joined in from other lists, aggregated
// roles, one predicate per role, grouping and sorting. The rules take effect at
// the next invalidate(). The proxy follows its source and joined lists while
// its page has switched it on; a change that arrives while it is off is
// remembered and rebuilds it once when it is switched on again.
//
// Without a predicate or a sort role it passes the source's rows through as
// they are. Values are never cached: filters and sorts read through data().
class ProxyOrmModel : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Join
    {
        const QAbstractItemModel *model = nullptr;
        int keyRole = -1;
        int joinedKeyRole = -1;
        QMap<int, int> roleMap;
    };

    explicit ProxyOrmModel(const QAbstractItemModel *source, QObject *parent = nullptr);
    ~ProxyOrmModel() override;

    void mapRole(int role, int sourceRole);
    int fromMapRole(int role) const;
    QList<int> fromMapRole(const QList<int> &roles) const;

    // Each proxy role of roleMap reads the joined list's mapped role in the row
    // whose joinedKeyRole equals this proxy's keyRole.
    void join(const QAbstractItemModel *model, int keyRole, int joinedKeyRole, const QMap<int, int> &roleMap);
    QVariant fromJoin(int row, int role) const;
    int fromMapJoinRole(int joinedRole) const;

    void aggregate(int role, const Aggregate &aggregate);
    QVariant fromAggregate(int row, int role) const;

    void where(int role, Where::TypeComparison comparison, const QVariant &value);
    void clearWhere(int role);
    void groupBy(int role);
    void sort(int role, Qt::SortOrder order = Qt::AscendingOrder) override;

    bool isJoinRole(int role) const;
    bool isAggregateRole(int role) const;
    bool isSortGroupFilterRole(int role) const;
    bool isSortGroupFilterRole(const QList<int> &roles) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The page switches the proxy with itself.
    void enabled(bool on);
    bool isEnabled() const { return m_enabled; }

Q_SIGNALS:
    void invalidateFinished();

public Q_SLOTS:
    void invalidate();

private Q_SLOTS:
    void invalidateSort();
    void invalidateFilter();

private:
    bool needsRebuild() const;
    bool passesThrough() const { return !m_rowsActive; }
    void filterRows();
    void groupRows();
    int partition(int low, int high);
    void quickSortRecursive(int low, int high);
    bool goesBefore(const QVariant &value, const QVariant &pivot) const;
    void changeAllRows(const QList<int> &roles);

    void connectSource();
    void connectFollowed(const QAbstractItemModel *model, const QList<int> &roles);
    void aggregateChanged(int role);

    const QAbstractItemModel *m_source = nullptr;
    QMap<int, Join> m_joins;
    QMap<int, int> m_roleMap;
    QMap<int, Where> m_wheres;
    QMap<int, Aggregate> m_aggregates;
    int m_sortRole = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_rowsActive = false;
    QList<QModelIndex> m_rows;
    int m_groupRole = -1;
    bool m_enabled = false;
    bool m_dirty = false;
    // A structural change of the source that this proxy passes on as it comes.
    bool m_passing = false;
};

} // namespace ProxyOrm
