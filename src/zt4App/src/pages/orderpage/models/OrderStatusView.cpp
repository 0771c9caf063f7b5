#include "OrderStatusView.h"

#include "OrderViewModel.h"
#include "env/AppEnv.h"

#include <QHash>

#include <QSqlQuery>

void OrderStatusRow::fromRow(const QSqlQuery &query)
{
    orderCount = query.value(QStringLiteral("order_count")).toInt();
    name = query.value(QStringLiteral("name")).toString();
    title = query.value(QStringLiteral("title")).toString();
    color = query.value(QStringLiteral("color")).toString();
    isActive = query.value(QStringLiteral("is_active")).toBool();
}

OrderStatusView::OrderStatusView(const AppEnv *env)
    : env(env)
{
    connect(&env->orderStatusModel, &QAbstractItemModel::modelReset, this, &OrderStatusView::update);
    connect(&env->orderModel, &OrderModel::modelReset, this, &OrderStatusView::update);
}

QString OrderStatusView::statement(bool delivery)
{
    // Only the flag differs, and it comes from code, never from outside.
    return QStringLiteral(R"sql(
SELECT s.color, s.title, s.name, s.is_active, COUNT(o.uuid) AS order_count
FROM order_status s
LEFT JOIN `order` o ON o.status = s.name AND o.deleted_at IS NULL AND o.is_delivery = %1
    AND o.shift_uuid = ? AND (? = 0 OR o.created_by = ?)
WHERE s.is_active = 1
GROUP BY s.id
ORDER BY s.id
)sql")
        .arg(delivery ? 1 : 0);
}

QVariant OrderStatusView::value(const OrderStatusRow &row, int role)
{
    switch (role) {
    case NameRole: return row.name;
    case TextRole: return row.title;
    case ColorRole: return row.color;
    case ActiveRole: return row.isActive;
    case OrderCountRole: return row.orderCount;
    default: return {};
    }
}

QVariant OrderStatusView::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rows.size())
        return {};
    return value(rows.at(index.row()), role);
}

QHash<int, QByteArray> OrderStatusView::roleNames() const
{
    return roles();
}

QHash<int, QByteArray> OrderStatusView::roles()
{
    return {{NameRole, "nameRole"},
            {TextRole, "textRole"},
            {ColorRole, "colorRole"},
            {ActiveRole, "activeRole"},
            {OrderCountRole, "orderCountRole"}};
}

void OrderStatusView::templateUpdate()
{
    const QString shift = env->generalShift.value().uuid;
    if (shift.isEmpty())
        return;
    reload<int>(
        statement(false), {shift, m_userId, m_userId}, Apply::RowCount,
        [](QSqlQuery &query) {
            QList<OrderStatusRow> rows = AsyncSQLQuery::records<OrderStatusRow>(query);
            const int sum = sumOf(rows);
            return Loaded<int>{std::move(rows), sum};
        },
        [this](int sum) { m_allOrderCount = sum; });
}

void OrderStatusView::filterByUserId(int userId)
{
    m_userId = userId;
    update();
}

void OrderStatusView::countFrom(const QAbstractItemModel *orders)
{
    m_orders = orders;
    const auto again = [this]() { recount(); };
    connect(orders, &QAbstractItemModel::modelReset, this, again);
    connect(orders, &QAbstractItemModel::rowsInserted, this, again);
    connect(orders, &QAbstractItemModel::rowsRemoved, this, again);
    connect(orders, &QAbstractItemModel::dataChanged, this, again);
    connect(orders, &QAbstractItemModel::layoutChanged, this, again);
    recount();
}

void OrderStatusView::recount()
{
    if (!m_orders)
        return;
    QHash<QString, int> byStatus;
    int all = 0;
    for (int row = 0; row < m_orders->rowCount(); ++row) {
        const QModelIndex index = m_orders->index(row, 0);
        if (index.data(OrderViewModel::IsDeliveryRole).toBool())
            continue;
        ++byStatus[index.data(OrderViewModel::StatusNameRole).toString()];
        ++all;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const int count = byStatus.value(rows.at(row).name);
        if (rows.at(row).orderCount == count)
            continue;
        rows[row].orderCount = count;
        const QModelIndex changed = index(int(row));
        Q_EMIT dataChanged(changed, changed, {OrderCountRole});
    }
    if (all != m_allOrderCount) {
        m_allOrderCount = all;
        Q_EMIT allOrderCountChanged();
    }
}

void OrderStatusView::rowsApplied()
{
    // The statement's own counts give way to the list's.
    recount();
    Q_EMIT allOrderCountChanged();
}
