#include "TryCloseOrderCommand.h"

#include "PaymentOrderSteps.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "flows/FlowWork.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>

TryCloseOrderCommand::TryCloseOrderCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_orders(&env->orderModel)
{
}

QString TryCloseOrderCommand::getName() const
{
    return QStringLiteral("tryCloseOrderCommand");
}

QFuture<FlowResult> TryCloseOrderCommand::up()
{
    ZT_LOG(QStringLiteral("TryCloseOrderCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return close(); });
}

QFuture<FlowResult> TryCloseOrderCommand::down()
{
    ZT_LOG(QStringLiteral("TryCloseOrderCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return reopen(); });
}

FlowResult TryCloseOrderCommand::close()
{
    ZT_SCOPE("close");
    const QString uuid = orderUuid();
    // An empty record must never be stored as an order.
    if (uuid.isEmpty())
        throw TextException(QObject::tr("Заказ не найден"), QString());
    const OrderLogic logic = logicService->order(uuid);
    if (!logic.isClosedOrder().result())
        return {};
    // The stored row, not the environment's copy, which may lag behind it.
    const Order before = logic.order().result();
    if (before.uuid.isEmpty())
        throw TextException(QObject::tr("Заказ не найден"), uuid);
    Order closed = before;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    closed.set_closed_at(now);
    // The clock's time, never ahead of it; the environment sees the changed row within its second too.
    closed.set_updated_at(now);
    closed.set_is_paid(true);
    closed.set_is_closed(true);
    FlowWork::wait(m_orders->insert(closed));
    m_saved = before;
    PaymentOrderSteps::refreshCurrentOrder(env, closed);
    return {};
}

FlowResult TryCloseOrderCommand::reopen()
{
    ZT_SCOPE("reopen");
    if (m_saved.uuid.isEmpty())
        return {};
    FlowWork::wait(m_orders->insert(m_saved));
    PaymentOrderSteps::refreshCurrentOrder(env, m_saved);
    m_saved = Order();
    return {};
}
