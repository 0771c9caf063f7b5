#include "FreeDiscountItemFlow.h"

#include "DiscountFlowWork.h"
#include "FlowLocks.h"
#include "FlowWork.h"
#include "env/AppEnv.h"

#include <QObject>

FreeDiscountItemFlow::FreeDiscountItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("free_discount_item_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_type(args.value(QStringLiteral("type")).toString()),
      m_value(args.value(QStringLiteral("value")).toInt(0))
{
}

QFuture<FlowResult> FreeDiscountItemFlow::run()
{
    m_orderUuid = env->order.value().uuid;
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult FreeDiscountItemFlow::work()
{
    ZT_SCOPE("run");
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_orderUuid));
    const QString title = QObject::tr("Невозможно применить скидку");
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_orderUuid, title);
    FlowWork::guardLineOf(logicService, m_uuid, m_orderUuid, title);
    const DiscountFlowWork::Target target = DiscountFlowWork::readTarget(logicService, m_uuid, title);

    DiscountFlowWork::ItemRule rule;
    rule.percent = m_type == QStringLiteral("percent");
    rule.value = m_value;
    rule.basePercent = double(qint64(m_value) * 100);
    // A typed-in discount has no discount row.
    rule.discountId = 0;
    rule.title = title;
    const DiscountFlowWork::ItemPlan plan =
        DiscountFlowWork::planItemDiscount(env, logicService, m_orderUuid, m_uuid, target, rule);

    const DiscountFlowWork::Recalculated answer = DiscountFlowWork::recalculate(
        mathCoreService, logicService, m_orderUuid, plan.items, QStringLiteral("free_discount"), plan.lines);
    DiscountFlowWork::store(env, answer.items, answer.changes, answer.receipts);

    if (target.nomenclature.sale_specification == Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL)
        DiscountFlowWork::reportLine(docsInBoxEgaisService, target.nomenclature, m_uuid, target.item.receipt_uuid,
                                     ZT_FILE);
    Logger::debugInfo(QStringLiteral("update discount  %1 for %2 order").arg(m_value).arg(m_orderUuid), ZT_FILE,
                      "run", __LINE__, Logger::Info);
    return {};
}
