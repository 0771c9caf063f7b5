#include "ChangeDeliveryOrderStatusFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

ChangeDeliveryOrderStatusFlow::ChangeDeliveryOrderStatusFlow(AppEnv *env, const AppServices &services,
                                                             const QJsonObject &args)
    : IFlow(env, services, args, QString()),
      m_orderModel(&env->orderModel),
      m_orderUuid(args.value(QStringLiteral("order_uuid")).toString()),
      m_cancel(args.value(QStringLiteral("cancel_order")).toBool(false))
{
}

QString ChangeDeliveryOrderStatusFlow::nextStatus(const QString &status, bool cancel)
{
    if (cancel)
        return QStringLiteral("closed");
    static const QHash<QString, QString> next = {
        {QStringLiteral("created"), QStringLiteral("production")},
        {QStringLiteral("production"), QStringLiteral("preparation")},
        {QStringLiteral("preparation"), QStringLiteral("produced")},
        {QStringLiteral("produced"), QStringLiteral("to_client")},
        {QStringLiteral("to_client"), QStringLiteral("given")},
    };
    return next.value(status, status);
}

QFuture<FlowResult> ChangeDeliveryOrderStatusFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult ChangeDeliveryOrderStatusFlow::work()
{
    ZT_SCOPE("run");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (m_orderUuid.isEmpty())
        m_orderUuid = env->order.value().uuid;
    // Two taps on one order must move it two steps, not the same step twice.
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_orderUuid));

    const OrderLogic stored = logicService->order(m_orderUuid);
    Order order = stored.order().result();
    // A row without a uuid must never be written or sent.
    if (!order.isValid())
        throw TextException(QObject::tr("Заказ не найден"), QString());
    order.set_updated_at(now);
    // A cancel always names its status; an accept only when the chain goes on.
    const QString status = nextStatus(order.status, m_cancel);
    if (m_cancel || status != order.status)
        order.set_status(status);
    const QList<Receipt> declined = m_cancel ? declinedReceipts(stored, now) : QList<Receipt>();
    if (m_cancel && !order.is_closed) {
        order.set_is_closed(true);
        order.set_closed_at(now);
    }

    {
        SqlTransaction together;
        // The receipts leave before the order closes: a terminal that hears the close finds nothing due.
        if (!declined.isEmpty()) {
            FlowWork::wait(env->receiptModel.insert(declined));
            FlowWork::wait(env->syncModel.insertV2(declined));
        }
        FlowWork::wait(m_orderModel->insert(order));
        FlowWork::wait(env->syncModel.insertV2(&order));
        together.commit();
    }
    return {};
}

QList<Receipt> ChangeDeliveryOrderStatusFlow::declinedReceipts(const OrderLogic &stored, qint64 now)
{
    QSet<QString> withPayments;
    for (const ReceiptPayment &payment : stored.listPayment(Receipt::TYPE_FULL).result())
        withPayments.insert(payment.receipt_uuid);
    QList<Receipt> declined;
    for (Receipt receipt : stored.receipts(Receipt::TYPE_FULL).result()) {
        // What was paid stays, to be given back by a return.
        if (receipt.is_paid)
            continue;
        // Money taken or a fiscal document out for it: a payment cut short, settled first.
        if (receipt.is_fiscal || withPayments.contains(receipt.uuid))
            throw TextException(QObject::tr("Невозможно отменить заказ"), QObject::tr("Заказ частично оплачен"));
        receipt.set_deleted_at(now);
        receipt.set_updated_at(now);
        declined.append(receipt);
    }
    return declined;
}
