#include "PaymentOrderSteps.h"

#include "CommandTransaction.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QDateTime>

namespace PaymentOrderSteps {

bool isStandardSchema(AppEnv *env)
{
    return env->pointConfig.value().payment_schema == QLatin1String("standard");
}

namespace {

Order changeIf(AppEnv *env, LogicService *logic, const QString &orderUuid, bool close)
{
    if (orderUuid.isEmpty())
        return Order();
    const OrderLogic query = logic->order(orderUuid);
    Order order = query.order().result();
    if (order.uuid.isEmpty() || !query.isClosedOrder().result())
        return order;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    order.set_updated_at(now);
    order.set_closed_at(close ? now : 0);
    order.set_is_paid(close);
    order.set_is_closed(close);
    Order queued = order;
    queued.markAllChanged();
    // Queued with the write: a closed order reaches the back office even when
    // the payment is cut short before its sync step.
    CommandTransaction transaction;
    env->orderModel.insert(order).waitForFinished();
    env->syncModel.insertV2(&queued).waitForFinished();
    transaction.commit();
    refreshCurrentOrder(env, order);
    return order;
}

} // namespace

Order closeIfPaid(AppEnv *env, LogicService *logic, const QString &orderUuid)
{
    return changeIf(env, logic, orderUuid, true);
}

Order reopenIfClosed(AppEnv *env, LogicService *logic, const QString &orderUuid)
{
    return changeIf(env, logic, orderUuid, false);
}

void refreshCurrentOrder(AppEnv *env, const Order &order)
{
    AsyncSQLQuery::applyOnGuiThread(env, QtFuture::makeReadyFuture(order),
                                    [](AppEnv *target, const Order &changed) {
                                        if (target->order.value().uuid == changed.uuid)
                                            target->order.set(changed);
                                    })
        .waitForFinished();
}

} // namespace PaymentOrderSteps
