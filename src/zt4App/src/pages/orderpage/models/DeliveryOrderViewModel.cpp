#include "DeliveryOrderViewModel.h"

#include "env/AppEnv.h"

#include <QSqlQuery>

void DeliveryOrderRow::fromRow(const QSqlQuery &query)
{
    Q_UNUSED(query)
}

DeliveryOrderViewModel::DeliveryOrderViewModel(const AppEnv *env)
    : env(env)
{
}

int DeliveryOrderViewModel::indexOf(const QString &uuid) const
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).orderUuid == uuid)
            return int(i);
    }
    return -1;
}

QString DeliveryOrderViewModel::nextUuid(int row) const
{
    return rows.value(rowAfterRemoval(row)).orderUuid;
}

QVariant DeliveryOrderViewModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return {};
}

QHash<int, QByteArray> DeliveryOrderViewModel::roleNames() const
{
    return {};
}

// Delivery orders are not listed yet: the list stays empty.
void DeliveryOrderViewModel::templateUpdate() {}

void DeliveryOrderViewModel::orderChanged()
{
    m_currentIndex = indexOf(env->order.value().uuid);
    Q_EMIT currentIndexChanged();
}
