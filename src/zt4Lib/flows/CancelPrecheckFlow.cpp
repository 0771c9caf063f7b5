#include "CancelPrecheckFlow.h"

#include "FlowWork.h"
#include "PaymentCommand/PaymentOrderSteps.h"
#include "PrecheckLog.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/HeardOrderNumbers.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>

CancelPrecheckFlow::CancelPrecheckFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("cancel_precheck_flow")),
      m_orderUuid(args.value(QStringLiteral("order_uuid")).toString())
{
    if (m_orderUuid.isEmpty())
        m_orderUuid = env->order.value().uuid;
}

QFuture<FlowResult> CancelPrecheckFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this]() -> FlowResult {
        ZT_SCOPE("run");
        Order order = logicService->order(m_orderUuid).order().result();
        if (order.uuid.isEmpty())
            throw TextException(QObject::tr("Не удалось отменить предчек"), QObject::tr("Заказ не найден"));
        // The pre-bill cancelled went out on paper with the number, whichever terminal printed it.
        const bool printed = order.is_printed_predcheck;
        order.set_is_printed_predcheck(false);
        // The number on the paper goes out with the change, though the pre-bill's own row lacked it.
        if (printed)
            order.set_printed_number(order.printed_number ? order.printed_number : order.number);
        // The clock's time, never ahead of it: a stamp ahead would make the payer's later close lose by age.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        order.set_updated_at(now);
        {
            SqlTransaction together;
            FlowWork::wait(env->orderModel.insert(order));
            FlowWork::wait(env->syncModel.insertV2(&order));
            if (printed)
                HeardOrderNumbers::printed(env, order.uuid, now);
            together.commit();
        }
        PaymentOrderSteps::refreshCurrentOrder(env, order);
        PrecheckLog::write(env, order.number, QStringLiteral("cancel"), ZT_FILE);
        return {};
    });
}
