#include "Aggregate.h"

#include <QAbstractItemModel>
#include <QMetaType>

namespace ProxyOrm {

Aggregate::Aggregate(int keyRole, int matchRole, TypeAggregate type, const QAbstractItemModel *model,
                     int valueRole, const QMap<int, Where> &wheres)
    : m_keyRole(keyRole), m_matchRole(matchRole), m_model(model), m_valueRole(valueRole), m_wheres(wheres),
      m_type(type)
{
}

QVariant Aggregate::get(const QVariant &key) const
{
    QVariant folded;
    if (!m_model)
        return 0;
    const int count = m_model->rowCount();
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const QVariant value = m_model->data(index, m_valueRole);
        bool passes = true;
        // Every predicate is read, as the proxy's own filter does.
        for (auto where = m_wheres.cbegin(); where != m_wheres.cend(); ++where)
            passes = where.value().isAccepted(m_model->data(index, where.key())) && passes;
        if (!passes || m_model->data(index, m_matchRole) != key)
            continue;
        switch (m_type) {
        case Count:
            folded = folded.toInt() + 1;
            break;
        case Sum:
            switch (value.typeId()) {
            case QMetaType::Double: folded = value.toDouble() + folded.toDouble(); break;
            case QMetaType::Float: folded = value.toFloat() + folded.toFloat(); break;
            case QMetaType::Int: folded = value.toInt() + folded.toInt(); break;
            default: break;
            }
            break;
        case All:
            if (!folded.isValid())
                folded = value.toBool();
            else if (!value.toBool())
                return false;
            break;
        case Any:
            if (!folded.isValid())
                folded = value.toBool();
            else if (value.toBool())
                return true;
            break;
        }
    }
    return folded.isValid() ? folded : QVariant(0);
}

} // namespace ProxyOrm
