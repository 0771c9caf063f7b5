#pragma once

#include "Where.h"

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QObject>
#include <QVariant>

class QAbstractItemModel;

namespace ProxyOrm {

// One value folded from a role of a model's rows that pass the predicates,
// recomputed on every change of the model while switched on.
class ProxyOrmValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value NOTIFY changed FINAL)
public:
    enum TypeAggregate : qint32 {
        Count = 0,
        Sum = 1,
        Average = 2,
        Min = 3,
        Max = 4,
        First = 5,
        Last = 6,
        Random = 7,
    };

    ProxyOrmValue(const QAbstractItemModel *model, TypeAggregate type, int role, QObject *parent = nullptr);
    ~ProxyOrmValue() override;

    virtual QVariant value() const;

    void where(int role, Where::TypeComparison comparison, const QVariant &value);
    void clearWhere(int role);

    void enabled(bool on);
    bool isEnabled() const { return m_enabled; }

Q_SIGNALS:
    void changed();

protected Q_SLOTS:
    void invalidate();

private:
    QVariant fold() const;

    bool m_enabled = true;
    bool m_dirty = false;
    const QAbstractItemModel *m_model = nullptr;
    QVariant m_value;
    QMap<int, Where> m_wheres;
    QList<QModelIndex> m_rows;
    TypeAggregate m_type = Count;
    int m_role = -1;
};

} // namespace ProxyOrm
