#include "UndoDiscountReceiptFlow.h"

#include "DiscountFlowWork.h"
#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QHash>
#include <QObject>

UndoDiscountReceiptFlow::UndoDiscountReceiptFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("undo_discount_receipt_flow"))
{
}

QFuture<FlowResult> UndoDiscountReceiptFlow::run()
{
    m_order = env->order.value();
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult UndoDiscountReceiptFlow::work()
{
    ZT_SCOPE("run");
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_order.uuid));
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_order.uuid,
                               QObject::tr("Невозможно изменить заказ"));
    if (businessAccessService) {
        const AccessResult answer = businessAccessService->can(BusinessAccessService::UndoDiscountReceipt, QVariant());
        if (!answer.allowed)
            return withoutReceiptDiscount(answer.message);
    }

    QList<Receipt> receipts = logicService->order(m_order.uuid).receipts(Receipt::TYPE_FULL).result();
    const QList<ReceiptItem> read = logicService->order(m_order.uuid).items(Receipt::TYPE_FULL).result();
    const QHash<QString, QList<ReceiptItemRecipeChange>> modifiers =
        DiscountFlowWork::modifiersByItem(logicService, m_order.uuid);
    QHash<QString, QList<qsizetype>> byReceipt;
    for (qsizetype i = 0; i < read.size(); ++i)
        byReceipt[read.at(i).receipt_uuid].append(i);

    QList<ReceiptItem> items;
    QList<ReceiptItemRecipeChange> lines;
    for (Receipt &receipt : receipts) {
        for (const qsizetype i : byReceipt.value(receipt.uuid)) {
            ReceiptItem item = read.at(i);
            if (item.deleted_at != 0)
                continue;
            const QList<ReceiptItemRecipeChange> own = modifiers.value(item.uuid);
            lines.append(own);
            DiscountFlowWork::withoutReceiptShare(item, own, QDateTime::currentSecsSinceEpoch());
            items.append(item);
        }
        receipt.set_discount_amount(0);
        receipt.set_discount_id(0);
        receipt.set_discount_base_percent(0);
        receipt.set_discount_base_sum(0);
        receipt.set_updated_at(QDateTime::currentSecsSinceEpoch());
    }
    for (ReceiptItemRecipeChange &line : lines)
        DiscountFlowWork::withoutReceiptShare(line);

    DiscountFlowWork::store(env, items, lines, receipts);
    DiscountFlowWork::reportReceipts(docsInBoxEgaisService, receipts, items, ZT_FILE);
    Logger::debugInfo(QStringLiteral("undo discount for %1 order").arg(m_order.uuid), ZT_FILE, "run", __LINE__,
                      Logger::Info);
    return {};
}

FlowResult UndoDiscountReceiptFlow::withoutReceiptDiscount(const QString &reason)
{
    // The client's simple programme is no receipt discount of its own: nothing to undo.
    const Client client = logicService->client(m_order.client_uuid).client().result();
    if (client.isValid()) {
        const Discount discount = logicService->discount(client.discount_id).discount().result();
        if (discount.type == QStringLiteral("client_simple"))
            return {};
    }
    throw TextException(QObject::tr("Невозможно отменить скидку"), reason);
}
