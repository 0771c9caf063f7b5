#include "OrderStatusLogic.h"

#include "queries/QueryAnswers.h"

using namespace QueryAnswers;

namespace {

const QString kByName = QStringLiteral("SELECT * FROM order_status WHERE name = ?");
const QString kFirstActive =
    QStringLiteral("SELECT name FROM order_status WHERE is_active = ? ORDER BY id ASC LIMIT 1");

} // namespace

OrderStatusLogic::OrderStatusLogic(const QString &statusName)
    : m_statusName(statusName)
{
}

QFuture<OrderStatus> OrderStatusLogic::orderStatus() const
{
    return firstRecord<OrderStatus>(kByName, {m_statusName});
}

QFuture<QString> OrderStatusLogic::firstActive() const
{
    return firstText(kFirstActive, {1}, QStringLiteral("name"));
}
