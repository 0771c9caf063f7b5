#pragma once

#include "Where.h"

#include <QMap>
#include <QVariant>

class QAbstractItemModel;

namespace ProxyOrm {

// A per-row aggregate of a proxy: the rows of another list whose match role
// equals the proxy row's key, folded over their value role.
class Aggregate
{
public:
    enum TypeAggregate : qint32 {
        Count = 0,
        Sum = 1,
        All = 2,
        Any = 3,
    };

    Aggregate() = default;
    Aggregate(int keyRole, int matchRole, TypeAggregate type, const QAbstractItemModel *model, int valueRole,
              const QMap<int, Where> &wheres = {});

    const QAbstractItemModel *model() const { return m_model; }
    int keyRole() const { return m_keyRole; }

    // The fold for one key; the integer 0 when no row matches.
    QVariant get(const QVariant &key) const;

private:
    int m_keyRole = -1;
    int m_matchRole = -1;
    const QAbstractItemModel *m_model = nullptr;
    int m_valueRole = -1;
    QMap<int, Where> m_wheres;
    TypeAggregate m_type = Count;
};

} // namespace ProxyOrm
