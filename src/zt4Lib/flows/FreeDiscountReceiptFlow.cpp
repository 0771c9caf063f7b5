#include "FreeDiscountReceiptFlow.h"

#include "DiscountFlowWork.h"
#include "FlowLocks.h"
#include "FlowWork.h"
#include "env/AppEnv.h"

#include <QObject>
#include "services/mathcore/shared/DiscountArithmetic.h"

FreeDiscountReceiptFlow::FreeDiscountReceiptFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("free_discount_receipt_flow")),
      m_type(args.value(QStringLiteral("type")).toString()),
      m_value(args.value(QStringLiteral("value")).toDouble(0.0))
{
}

QFuture<FlowResult> FreeDiscountReceiptFlow::run()
{
    m_orderUuid = env->order.value().uuid;
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult FreeDiscountReceiptFlow::work()
{
    ZT_SCOPE("run");
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_orderUuid));
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_orderUuid, QObject::tr("Невозможно применить скидку"));

    DiscountFlowWork::ReceiptRule rule;
    rule.percent = m_type == QStringLiteral("percent");
    rule.value = m_value;
    rule.singlePrecision = false;
    // A typed-in discount has no discount row.
    rule.discountId = 0;
    rule.basePercent = DiscountArithmetic::kopecks(DiscountArithmetic::truncated(m_value * 100));
    const DiscountFlowWork::ReceiptPlan plan = DiscountFlowWork::planReceiptDiscount(logicService, m_orderUuid, rule);
    const QList<Receipt> receipts =
        DiscountFlowWork::receiptsWithDiscount(logicService, m_orderUuid, plan.items, rule);
    DiscountFlowWork::store(env, plan.items, plan.lines, receipts);

    DiscountFlowWork::reportReceipts(docsInBoxEgaisService, receipts, plan.items, ZT_FILE);
    Logger::debugInfo(
        QStringLiteral("update discount  %1 for %2 order").arg(QString::number(m_value, 'g'), m_orderUuid), ZT_FILE,
        "run", __LINE__, Logger::Info);
    return {};
}
