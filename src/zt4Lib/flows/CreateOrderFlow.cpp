#include "CreateOrderFlow.h"

#include "FlowWork.h"
#include "core/CrashPoint.h"
#include "env/AppEnv.h"
#include "queries/OrderNumberFacts.h"
#include "services/logic/LogicService.h"
#include "services/restore/RestoredCopy.h"
#include "services/witness/OrderNumberMark.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

CreateOrderFlow::CreateOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("create_order_flow")),
      m_orderModel(&env->orderModel),
      m_restoredCopy(services.restoredCopy),
      m_tableId(args.value(QStringLiteral("tableId")).toInt(0))
{
}

QFuture<FlowResult> CreateOrderFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult CreateOrderFlow::work()
{
    ZT_SCOPE("run");
    FlowWork::guard(businessAccessService, BusinessAccessService::CreateOrder, QVariant(),
                    QObject::tr("Невозможно создать!"));

    const ShiftLogic shift = logicService->shift(QString());
    const QString status = logicService->orderStatus(QString()).firstActive().result();
    const User user = env->user.value();
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    Order order;
    order.set_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces));
    order.set_shift_uuid(shift.shiftUuid());
    order.set_status(status);
    order.set_table_id(m_tableId);
    order.set_number_guests(1);
    order.set_source(QStringLiteral("local"));
    order.set_source_type(QStringLiteral("self"));
    order.set_created_at(now);
    order.set_updated_at(now);
    order.set_created_by(user.id);

    {
        // The order and its queue row are stored together or not at all.
        SqlTransaction together;
        // The number is chosen by the database in the statement that writes the
        // order, so two creations that overlap never share one.
        // On a copy put back, the numbers this terminal gave since the copy are past its orders.
        const int floor = m_restoredCopy && m_restoredCopy->catchingUp() ? OrderNumberMark::floorOf(shift.shiftUuid()) : 0;
        const Order stored = shift.insertNumberedOrder(order, floor).result();
        order.set_number(stored.number);
        OrderNumberFacts::madeHere(order.uuid);
        CrashPoint::hit(QStringLiteral("stored:create_order"));
        FlowWork::wait(env->syncModel.insert(&order));
        together.commit();
    }
    OrderNumberMark::gave(order.shift_uuid, order.number);
    Q_EMIT m_orderModel->modelReset();
    FlowWork::setCurrentOrder(env, order);

    ZT_LOG(QStringLiteral("create new order by %1, id = %2 with number %3, uuid = %4")
               .arg(user.firstname)
               .arg(user.id)
               .arg(order.number)
               .arg(order.uuid),
           "run", Logger::Info);
    return {};
}
