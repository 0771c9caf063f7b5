#include "UndoDiscountItemFlow.h"

#include "DiscountFlowWork.h"
#include "FlowLocks.h"
#include "FlowWork.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/shared/DiscountArithmetic.h"

#include <QDateTime>
#include <QObject>

#include <utility>

using DiscountArithmetic::kopecks;
using DiscountArithmetic::truncated;

namespace {

// The line without its own discount, at the amount given.
void clearDiscount(ReceiptItem &item, qint64 total)
{
    item.set_discount_amount(0);
    item.set_discount_id(0);
    item.set_discount_base_percent(0);
    item.set_discount_base_sum(0);
    item.set_updated_at(QDateTime::currentSecsSinceEpoch());
    item.set_price(kopecks(DiscountArithmetic::perUnit(double(total), item.quantity)));
    item.set_total(kopecks(total));
}

} // namespace

UndoDiscountItemFlow::UndoDiscountItemFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("undo_discount_item_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString())
{
}

QFuture<FlowResult> UndoDiscountItemFlow::run()
{
    m_orderUuid = env->order.value().uuid;
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult UndoDiscountItemFlow::work()
{
    ZT_SCOPE("run");
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(m_orderUuid));
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, m_orderUuid,
                               QObject::tr("Невозможно изменить заказ"));
    FlowWork::guardLineOf(logicService, m_uuid, m_orderUuid, QObject::tr("Невозможно изменить заказ"));
    const QString title = QObject::tr("Невозможно отменить скидку");
    FlowWork::guard(businessAccessService, BusinessAccessService::UndoDiscountItem, m_uuid, title);
    const DiscountFlowWork::Target target = DiscountFlowWork::readTarget(logicService, m_uuid, title);

    QList<ReceiptItem> items;
    QList<ReceiptItemRecipeChange> lines;
    if (DiscountFlowWork::isPlainPiece(target)) {
        items = logicService->order(m_orderUuid).itemsByMenuId(target.menu.id, target.item.recipe_id).result();
        for (ReceiptItem &item : items)
            clearDiscount(item, qint64(item.total) + item.discount_amount);
    } else {
        ReceiptItem item = target.item;
        DiscountFlowWork::Modifiers modifiers = DiscountFlowWork::modifiersOf(logicService, m_uuid);
        lines = std::move(modifiers.lines);
        // The line's share of the receipt discount stays off.
        clearDiscount(item, truncated(modifiers.amount + DiscountFlowWork::grossOf(item) - item.discount_receipt));
        if (item.is_recipe_change) {
            for (ReceiptItemRecipeChange &line : lines) {
                if (line.is_removed || line.receipt_item_uuid != m_uuid)
                    continue;
                line.set_total(kopecks(qint64(line.total) + line.discount_amount));
                line.set_discount_amount(0);
                line.set_price(kopecks(DiscountArithmetic::perUnit(double(line.total), line.quantity)));
            }
        }
        items = {item};
    }

    const DiscountFlowWork::Recalculated answer = DiscountFlowWork::recalculate(
        mathCoreService, logicService, m_orderUuid, items, QStringLiteral("undo_receipt"), lines);
    DiscountFlowWork::store(env, answer.items, lines, answer.receipts);

    if (target.nomenclature.sale_specification == Nomenclature::SALE_SPECIFICATION_STRONG_ALCOHOL)
        DiscountFlowWork::reportLine(docsInBoxEgaisService, target.nomenclature, m_uuid, target.item.receipt_uuid,
                                     ZT_FILE);
    Logger::debugInfo(QStringLiteral("undo discount for %1 order").arg(m_orderUuid), ZT_FILE, "run", __LINE__,
                      Logger::Info);
    return {};
}
