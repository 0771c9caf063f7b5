#include "DiscountReceiptFlow.h"

#include "DiscountFlowWork.h"
#include "FlowLocks.h"
#include "FlowWork.h"
#include "env/AppEnv.h"

#include <QObject>

DiscountReceiptFlow::DiscountReceiptFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("discount_receipt_flow")),
      m_discountId(args.value(QStringLiteral("id")).toInt(0))
{
}

QFuture<FlowResult> DiscountReceiptFlow::run()
{
    m_orderUuid = env->order.value().uuid;
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult DiscountReceiptFlow::work()
{
    ZT_SCOPE("run");
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_orderUuid));
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_orderUuid, QObject::tr("Невозможно применить скидку"));
    // An id naming no row gives a sum of 0: every share becomes 0.
    const Discount discount = env->discountModel.byId(m_discountId);

    DiscountFlowWork::ReceiptRule rule;
    rule.percent = discount.calc_type == QStringLiteral("percent");
    // A stored percent is in hundredths and applied as the dialog shows it (1250 takes 12,5 %).
    rule.value = rule.percent ? double(discount.percent) / 100.0 : double(discount.sum);
    rule.singlePrecision = true;
    rule.discountId = m_discountId;
    rule.basePercent = discount.percent;
    const DiscountFlowWork::ReceiptPlan plan = DiscountFlowWork::planReceiptDiscount(logicService, m_orderUuid, rule);
    const QList<Receipt> receipts =
        DiscountFlowWork::receiptsWithDiscount(logicService, m_orderUuid, plan.items, rule);
    DiscountFlowWork::store(env, plan.items, plan.lines, receipts);

    DiscountFlowWork::reportReceipts(docsInBoxEgaisService, receipts, plan.items, ZT_FILE);
    Logger::debugInfo(QStringLiteral("update discount  for %1 order").arg(m_orderUuid), ZT_FILE, "run", __LINE__,
                      Logger::Info);
    return {};
}
