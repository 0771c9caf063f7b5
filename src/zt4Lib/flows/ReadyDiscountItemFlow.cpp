#include "ReadyDiscountItemFlow.h"

#include "DiscountFlowWork.h"
#include "FlowLocks.h"
#include "FlowWork.h"
#include "env/AppEnv.h"

#include <QObject>

ReadyDiscountItemFlow::ReadyDiscountItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("ready_discount_item_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_discountId(args.value(QStringLiteral("id")).toInt(0))
{
}

QFuture<FlowResult> ReadyDiscountItemFlow::run()
{
    // One order for the whole run, even when another one is selected meanwhile.
    m_orderUuid = env->order.value().uuid;
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult ReadyDiscountItemFlow::work()
{
    ZT_SCOPE("run");
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_orderUuid));
    const Discount discount = env->discountModel.byId(m_discountId);
    const QString title = QObject::tr("Невозможно применить скидку");
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_orderUuid, title);
    FlowWork::guardLineOf(logicService, m_uuid, m_orderUuid, title);
    const DiscountFlowWork::Target target = DiscountFlowWork::readTarget(logicService, m_uuid, title);

    DiscountFlowWork::ItemRule rule;
    rule.percent = discount.calc_type == QStringLiteral("percent");
    // A stored percent is in hundredths and applied as the dialog shows it (1250 takes 12,5 %).
    rule.value = rule.percent ? double(discount.percent) / 100.0 : double(discount.sum);
    rule.basePercent = double(discount.percent);
    rule.discountId = m_discountId;
    rule.checkMinimum = true;
    rule.title = title;
    const DiscountFlowWork::ItemPlan plan =
        DiscountFlowWork::planItemDiscount(env, logicService, m_orderUuid, m_uuid, target, rule);

    const DiscountFlowWork::Recalculated answer = DiscountFlowWork::recalculate(
        mathCoreService, logicService, m_orderUuid, plan.items, QStringLiteral("ready_discount"), plan.lines);
    DiscountFlowWork::store(env, answer.items, answer.changes, answer.receipts);

    if (target.nomenclature.sale_specification == Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL)
        DiscountFlowWork::reportLine(docsInBoxEgaisService, target.nomenclature, m_uuid, target.item.receipt_uuid,
                                     ZT_FILE);
    Logger::debugInfo(QStringLiteral("update discount for %1 order").arg(m_orderUuid), ZT_FILE, "run", __LINE__,
                      Logger::Info);
    return {};
}
