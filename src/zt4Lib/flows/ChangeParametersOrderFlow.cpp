#include "ChangeParametersOrderFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "OrderRecalculation.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

#include <QDateTime>
#include <QObject>

namespace {

const QString kClientSimple = QStringLiteral("client_simple");
const QString kClientDiscountAction = QStringLiteral("client_discount");

} // namespace

ChangeParametersOrderFlow::ChangeParametersOrderFlow(AppEnv *env, const AppServices &services,
                                                     const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("order_table_flow")),
      m_orderModel(&env->orderModel),
      m_orderUuid(args.value(QStringLiteral("order_uuid")).toString()),
      m_status(args.value(QStringLiteral("order_status")).toString()),
      m_tableId(args.value(QStringLiteral("table_id")).toInt(0)),
      m_userId(args.value(QStringLiteral("user_id")).toInt(0)),
      m_comment(args.value(QStringLiteral("comment")).toString()),
      m_hasComment(args.value(QStringLiteral("comment")).isString()),
      m_clientUuid(args.value(QStringLiteral("client_uuid")).toString()),
      m_unPinClient(args.value(QStringLiteral("un_pin_client")).toBool(false))
{
}

QFuture<FlowResult> ChangeParametersOrderFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult ChangeParametersOrderFlow::work()
{
    ZT_SCOPE("run");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (m_orderUuid.isEmpty())
        m_orderUuid = env->order.value().uuid;
    // The client discount rewrites the order's receipts and items: another
    // flow on the same order must not interleave with it.
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_orderUuid));

    Order order = logicService->order(m_orderUuid).order().result();
    // A row without a uuid must never be written, sent or selected.
    if (!order.isValid())
        throw TextException(QObject::tr("Заказ не найден"), QString());
    // The client's discount rewrites the order's lines and receipts: only while the order may change.
    if (!m_clientUuid.isEmpty())
        FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_orderUuid,
                                   QObject::tr("Невозможно изменить заказ"));
    order.set_updated_at(now);
    if (!m_status.isEmpty())
        order.set_status(m_status);
    if (m_tableId != 0)
        order.set_table_id(m_tableId);
    if (m_userId != 0)
        order.set_created_by(m_userId);
    if (m_hasComment)
        order.set_comment(m_comment);
    // The order and what the client's discount rewrites are stored with their
    // queue rows, all of them or none.
    SqlTransaction together;
    if (!m_clientUuid.isEmpty()) {
        order.set_client_uuid(m_clientUuid);
        applyClientDiscount(m_clientUuid);
    }
    if (m_unPinClient)
        order.set_client_uuid(QString());

    FlowWork::wait(m_orderModel->insert(order));
    FlowWork::wait(env->syncModel.insertV2(&order));
    together.commit();
    FlowWork::setCurrentOrder(env, order);
    return {};
}

void ChangeParametersOrderFlow::applyClientDiscount(const QString &clientUuid)
{
    const Client client = logicService->client(clientUuid).client().result();
    if (!client.isValid())
        return;
    const Discount programme = logicService->discount(client.discount_id).discount().result();
    if (!programme.isValid() || programme.type != kClientSimple)
        return;
    int percent = programme.percent;
    if (programme.is_steps) {
        const DiscountStep step =
            logicService->discountStep(0).discountStepByAmount(programme.id, client.total_spent).result();
        if (step.isValid())
            percent = step.percent;
    }
    discountForClient(percent);
}

void ChangeParametersOrderFlow::discountForClient(int percent)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<Receipt> receipts = logicService->order(m_orderUuid).receipts(Receipt::TYPE_FULL).result();
    for (Receipt &receipt : receipts) {
        receipt.set_discount_base_percent(percent);
        receipt.set_updated_at(now);
    }
    // Queued below, as the recalculation answers them.
    FlowWork::wait(env->receiptModel.insert(receipts));

    OrderRecalculation::Base base;
    base.receipts = receipts;
    base.items = logicService->order(m_orderUuid).items(Receipt::TYPE_FULL).result();
    base.changes = logicService->order(m_orderUuid).receiptItemRecipeChange().result();
    const QList<ReceiptItem> items = base.items;
    const QList<ReceiptItemRecipeChange> changes = base.changes;

    ReceiptItemDiscount answer;
    QList<Receipt> recalculated;
    {
        const MathCoreService::Recalculation hold = mathCoreService->lock();
        mathCoreService->initBaseList(base.receipts, base.items, base.changes);
        answer = mathCoreService->calculateReceipt(items, kClientDiscountAction, changes);
        recalculated = OrderRecalculation::distinct(mathCoreService->updatedListReceipt());
    }

    FlowWork::wait(env->receiptItemModel.insert(answer.items));
    FlowWork::wait(env->syncModel.insertV2(answer.items));
    // The engine leaves a modifier line's time as it was.
    const QList<ReceiptItemRecipeChange> lines = FlowWork::stamped(answer.changes, now);
    if (!lines.isEmpty()) {
        FlowWork::wait(env->receiptItemRecipeChangeModel.insert(lines));
        FlowWork::wait(env->syncModel.insertV2(lines));
    }
    // Without any discount left on the receipts the engine answers none; the
    // new base percent must still reach the back office.
    if (recalculated.isEmpty()) {
        FlowWork::wait(env->syncModel.insertV2(receipts));
        return;
    }
    FlowWork::wait(env->receiptModel.insert(recalculated));
    FlowWork::wait(env->syncModel.insertV2(recalculated));
}
