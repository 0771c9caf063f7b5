#include "RemoveOrderFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>

RemoveOrderFlow::RemoveOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("remove_order_flow")),
      m_orderModel(&env->orderModel),
      m_uuid(args.value(QStringLiteral("uuid")).toString())
{
}

QFuture<FlowResult> RemoveOrderFlow::run()
{
    ZT_SCOPE("run");
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult RemoveOrderFlow::work()
{
    ZT_SCOPE("run");
    // Nothing may add to the order between the guard's look at it and its removal.
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_uuid));
    FlowWork::guard(businessAccessService, BusinessAccessService::RemoveOrder, m_uuid,
                    QObject::tr("Невозможно удалить заказ!"));

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    Order order = logicService->order(m_uuid).order().result();
    if (!order.isValid())
        throw TextException(QObject::tr("Заказ не найден!"), QString());
    order.set_deleted_at(now);
    order.set_updated_at(now);

    // Chosen while the order is still live: its number decides the neighbour.
    const QString neighbour = logicService->shift(QString()).previosOrder(order.uuid).result().uuid;

    {
        SqlTransaction together;
        FlowWork::wait(m_orderModel->insert(order));
        FlowWork::wait(env->syncModel.insert(&order));
        together.commit();
    }

    const Order next = logicService->order(neighbour).order().result();
    FlowWork::setCurrentOrder(env, next);
    return {};
}
