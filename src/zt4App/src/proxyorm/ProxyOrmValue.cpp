#include "ProxyOrmValue.h"

#include <QAbstractItemModel>
#include <QRandomGenerator>

#include <limits>

namespace ProxyOrm {

ProxyOrmValue::ProxyOrmValue(const QAbstractItemModel *model, TypeAggregate type, int role, QObject *parent)
    : QObject(parent), m_model(model), m_type(type), m_role(role)
{
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &ProxyOrmValue::invalidate);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ProxyOrmValue::invalidate);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ProxyOrmValue::invalidate);
    connect(model, &QAbstractItemModel::dataChanged, this, &ProxyOrmValue::invalidate);
}

ProxyOrmValue::~ProxyOrmValue() = default;

QVariant ProxyOrmValue::value() const
{
    return m_value;
}

void ProxyOrmValue::where(int role, Where::TypeComparison comparison, const QVariant &value)
{
    m_wheres.insert(role, Where(value, comparison));
}

void ProxyOrmValue::clearWhere(int role)
{
    m_wheres.remove(role);
}

void ProxyOrmValue::enabled(bool on)
{
    m_enabled = on;
    if (on && m_dirty) {
        m_dirty = false;
        invalidate();
    }
}

void ProxyOrmValue::invalidate()
{
    if (!m_enabled) {
        m_dirty = true;
        return;
    }
    m_rows.clear();
    const int count = m_model ? m_model->rowCount() : 0;
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = m_model->index(row, 0);
        bool passes = true;
        // Every predicate is read, also after one has rejected the row.
        for (auto where = m_wheres.cbegin(); where != m_wheres.cend(); ++where)
            passes = where->isAccepted(m_model->data(index, where.key())) && passes;
        if (passes)
            m_rows.append(index);
    }
    if (m_type < Count || m_type > Random)
        return;
    m_value = fold();
    Q_EMIT changed();
}

QVariant ProxyOrmValue::fold() const
{
    auto valueAt = [this](qsizetype i) { return m_model->data(m_rows.at(i), m_role); };
    const qsizetype passing = m_rows.size();
    switch (m_type) {
    case Count:
        return qint64(passing);
    case Sum:
    case Average: {
        double sum = 0;
        for (qsizetype i = 0; i < passing; ++i)
            sum += valueAt(i).toDouble();
        if (m_type == Sum)
            return sum;
        // Over the rows that passed; with none there is no mean.
        return passing > 0 ? sum / double(passing) : std::numeric_limits<double>::quiet_NaN();
    }
    case Min:
    case Max: {
        if (passing == 0)
            return {};
        double extreme = valueAt(0).toDouble();
        for (qsizetype i = 1; i < passing; ++i) {
            const double v = valueAt(i).toDouble();
            if (m_type == Min ? v < extreme : v > extreme)
                extreme = v;
        }
        return extreme;
    }
    case First:
        return passing > 0 ? valueAt(0) : QVariant();
    case Last:
        return passing > 0 ? valueAt(passing - 1) : QVariant();
    case Random:
        return passing > 0 ? valueAt(QRandomGenerator::global()->bounded(qint64(passing))) : QVariant();
    }
    return m_value;
}

} // namespace ProxyOrm
