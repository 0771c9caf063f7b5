#include "TryDeletedReceiptItemFlow.h"

#include "FlowWork.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

#include <cmath>

TryDeletedReceiptItemFlow::TryDeletedReceiptItemFlow(AppEnv *env, const AppServices &services,
                                                     const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("try_deleted_receipt_item_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_qty(args.value(QStringLiteral("qty")).toDouble(0)),
      m_isAllOrder(args.value(QStringLiteral("is_all_order")).toBool(false)),
      m_isBulk(args.value(QStringLiteral("is_bulk")).toBool(false)),
      m_menuId(args.value(QStringLiteral("menu_id")).toInt(0))
{
}

bool TryDeletedReceiptItemFlow::allowedWithoutCause(double inWork, double quantityLeft, bool isBulk)
{
    if (inWork == 0 || quantityLeft == inWork)
        return !(inWork > quantityLeft && !isBulk);
    if (isBulk)
        return false;
    return inWork <= quantityLeft;
}

QFuture<FlowResult> TryDeletedReceiptItemFlow::run()
{
    ZT_SCOPE("run");
    // Nothing to look up: answered here, without a query.
    if (!m_isAllOrder && m_uuid.isEmpty() && m_menuId == 0)
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(false), QJSValue(false)});
    // The queries are waited for on the pool, never on the GUI thread.
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult TryDeletedReceiptItemFlow::work()
{
    ZT_SCOPE("run");
    if (m_isAllOrder) {
        const bool inWork = logicService->order(env->order.value().uuid).haveItemsInWork().result();
        return {QJSValue(false), QJSValue(inWork)};
    }

    double inWork = 0;
    if (!m_uuid.isEmpty()) {
        const ReceiptItem item = logicService->receiptItem(m_uuid).item().result();
        m_menuId = item.menu_id;
        if (m_isBulk && item.in_work)
            inWork = std::trunc(item.quantity);
        else
            inWork = logicService->receipt(item.receipt_uuid).countInWork(m_menuId).result();
    } else {
        const QString receiptUuid =
            logicService->order(env->order.value().uuid).anyReceiptUuid(m_menuId).result();
        inWork = logicService->receipt(receiptUuid).countInWork(m_menuId).result();
    }
    return {QJSValue(false), QJSValue(allowedWithoutCause(inWork, m_qty, m_isBulk))};
}
