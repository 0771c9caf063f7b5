#include "DeliveryOrderStatusView.h"

#include "env/AppEnv.h"

#include <QSqlQuery>

DeliveryOrderStatusView::DeliveryOrderStatusView(const AppEnv *env)
    : env(env)
{
    connect(&env->orderStatusModel, &QAbstractItemModel::modelReset, this, &DeliveryOrderStatusView::update);
    connect(&env->orderModel, &OrderModel::modelReset, this, &DeliveryOrderStatusView::update);
}

QVariant DeliveryOrderStatusView::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    return OrderStatusView::value(rows.at(index.row()), role);
}

QHash<int, QByteArray> DeliveryOrderStatusView::roleNames() const
{
    return OrderStatusView::roles();
}

void DeliveryOrderStatusView::templateUpdate()
{
    const QString shift = env->generalShift.value().uuid;
    if (shift.isEmpty() || !env->deliveryConfig.value().isEnabled())
        return;
    reload<int>(
        OrderStatusView::statement(true), {shift, m_userId, m_userId}, Apply::RowCount,
        [](QSqlQuery &query) {
            QList<DeliveryOrderStatusRow> rows = AsyncSQLQuery::records<DeliveryOrderStatusRow>(query);
            const int sum = OrderStatusView::sumOf(rows);
            return Loaded<int>{std::move(rows), sum};
        },
        [this](int sum) { m_allOrderCount = sum; });
}

void DeliveryOrderStatusView::filterByUserId(int userId)
{
    m_userId = userId;
    update();
}

void DeliveryOrderStatusView::rowsApplied()
{
    Q_EMIT allOrderCountChanged();
}
