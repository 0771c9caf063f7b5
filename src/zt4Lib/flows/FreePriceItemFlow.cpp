#include "FreePriceItemFlow.h"

#include "DiscountFlowWork.h"
#include "FlowLocks.h"
#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/shared/DiscountArithmetic.h"

#include <QDateTime>
#include <QObject>

using DiscountArithmetic::kopecks;
using DiscountArithmetic::truncated;

FreePriceItemFlow::FreePriceItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("free_price_item_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_value(args.value(QStringLiteral("value")).toInt(0))
{
}

QFuture<FlowResult> FreePriceItemFlow::run()
{
    m_orderUuid = env->order.value().uuid;
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult FreePriceItemFlow::work()
{
    ZT_SCOPE("run");
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_orderUuid));
    const QString title = QObject::tr("Невозможно применить цену");
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_orderUuid, title);
    FlowWork::guardLineOf(logicService, m_uuid, m_orderUuid, title);
    const DiscountFlowWork::Target target = DiscountFlowWork::readTarget(logicService, m_uuid, title);
    if (target.menu.isValid() && m_value < target.menu.min_price)
        throw TextException(title, QObject::tr("Свободная цена должна быть выше минимальной"));

    QList<ReceiptItem> items{target.item};
    if (DiscountFlowWork::isPlainPiece(target) && env->terminalConfig.value().is_group_receipt_item)
        items = logicService->order(m_orderUuid).itemsByMenuId(target.item.menu_id, target.item.recipe_id).result();

    for (ReceiptItem &item : items) {
        const qint64 newTotal = truncated(double(qint64(m_value) + item.recipe_price) * item.quantity);
        const qint64 discount = truncated(DiscountFlowWork::grossOf(item)) - newTotal;
        // The line's total carries its modifiers, which the new price leaves alone.
        const qint64 amount =
            newTotal + (item.is_recipe_change ? DiscountFlowWork::modifiersOf(logicService, item.uuid).amount : 0);
        item.set_discount_amount(kopecks(discount));
        item.set_discount_base_sum(kopecks(discount));
        item.set_discount_id(0);
        item.set_discount_base_percent(0.0);
        item.set_updated_at(QDateTime::currentSecsSinceEpoch());
        item.set_price(DiscountArithmetic::linePrice(double(amount), item.quantity));
        item.set_total(kopecks(qMax<qint64>(0, amount)));
    }

    const DiscountFlowWork::Recalculated answer = DiscountFlowWork::recalculate(
        mathCoreService, logicService, m_orderUuid, items, QStringLiteral("free_price"), {});
    DiscountFlowWork::store(env, answer.items, answer.changes, answer.receipts);

    Logger::debugInfo(QStringLiteral("update discount  %1 for %2 order").arg(m_value).arg(m_orderUuid), ZT_FILE,
                      "run", __LINE__, Logger::Info);
    if (target.nomenclature.sale_specification == Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL)
        DiscountFlowWork::reportLine(docsInBoxEgaisService, target.nomenclature, m_uuid, target.item.receipt_uuid,
                                     ZT_FILE);
    return {};
}
