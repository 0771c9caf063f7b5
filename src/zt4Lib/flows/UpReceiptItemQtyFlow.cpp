#include "UpReceiptItemQtyFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "OrderRecalculation.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <cmath>
#include <limits>

namespace {

const QString kUpItem = QStringLiteral("up_item");

QString upQtyTitle()
{
    return QObject::tr("Невозможно изменить заказ");
}

} // namespace

UpReceiptItemQtyFlow::UpReceiptItemQtyFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("up_receipt_item_qty_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_qty(targetCount(args.value(QStringLiteral("qty")))),
      m_menuId(args.value(QStringLiteral("menu_id")).toInt(0))
{
}

int UpReceiptItemQtyFlow::recipePrice(const Recipe &recipe)
{
    if (recipe.quantity_in == 0)
        return recipe.price;
    const double price = std::trunc(double(recipe.price) / recipe.quantity_in);
    if (!std::isfinite(price) || std::fabs(price) > double(std::numeric_limits<int>::max()))
        return recipe.price;
    return int(price);
}

int UpReceiptItemQtyFlow::targetCount(const QJsonValue &qty)
{
    const double value = std::trunc(qty.toDouble(0.0));
    if (!std::isfinite(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

QFuture<FlowResult> UpReceiptItemQtyFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult UpReceiptItemQtyFlow::work()
{
    ZT_SCOPE("run");
    const User user = env->user.value();
    const QString orderUuid = env->order.value().uuid;
    // New units and the receipts they change must not interleave with another
    // flow on the same order.
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(orderUuid));
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, orderUuid, upQtyTitle());

    // The increase from the menu names only the dish: its newest unit in the
    // order. Looked up here, so the dispatching thread never waits for it.
    if (m_uuid.isEmpty())
        m_uuid = logicService->order(orderUuid).anyItemUuid(m_menuId).result();
    FlowWork::guardLineOf(logicService, m_uuid, orderUuid, upQtyTitle());
    const ReceiptItem unit =
        m_uuid.isEmpty() ? ReceiptItem() : logicService->receiptItem(m_uuid).item().result();
    if (unit.uuid.isEmpty())
        throw TextException(upQtyTitle(), QObject::tr("Внутренная ошибка приложения"));
    m_menuId = unit.menu_id;

    const Menu menu = logicService->menu(m_menuId).menu().result();
    const Nomenclature nomenclature = logicService->menu(m_menuId).nomenclature().result();
    const QList<ReceiptItem> group =
        logicService->receipt(unit.receipt_uuid).groupsItems(m_menuId, unit.recipe_id).result();
    const qint64 missing = qint64(m_qty) - group.size();
    if (missing > kMostNewUnits)
        throw TextException(upQtyTitle(), QObject::tr("Слишком большое количество: не более %1 за раз").arg(kMostNewUnits));
    const int recipe = unit.recipe_id == 0 ? 0 : recipePrice(logicService->recipe(unit.recipe_id).recipe().result());

    QList<ReceiptItem> units;
    for (qint64 n = 0; n < missing; ++n) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        ReceiptItem item;
        item.set_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces));
        item.set_quantity(1.0);
        item.set_menu_id(unit.menu_id);
        item.set_nomenclature_uuid(nomenclature.uuid);
        item.set_is_recipe_change(unit.is_recipe_change);
        item.set_receipt_uuid(unit.receipt_uuid);
        item.set_created_at(now);
        item.set_updated_at(now);
        item.set_created_by(user.id);
        item.set_menu_price(unit.menu_price);
        item.set_recipe_id(unit.recipe_id);
        item.set_recipe_price(recipe);
        item.set_price(recipe + unit.menu_price);
        item.set_total(recipe + unit.menu_price);
        item.set_status(ReceiptItemStatus::PENDING_STATUS);
        units.append(item);
    }

    OrderRecalculation::Base base = OrderRecalculation::read(logicService, orderUuid);
    QList<Receipt> receipts;
    {
        const MathCoreService::Recalculation hold = mathCoreService->lock();
        mathCoreService->initBaseList(base.receipts, base.items, base.changes);
        units = mathCoreService->calculateReceiptItem(units, kUpItem, m_menuId, unit.recipe_id, {}).items;
        units = mathCoreService->calculateReceipt(units, kUpItem, {}).items;
        receipts = OrderRecalculation::distinct(mathCoreService->updatedListReceipt());
    }

    {
        SqlTransaction together;
        FlowWork::wait(env->receiptItemModel.insert(units));
        FlowWork::wait(env->syncModel.insertV2(units));
        FlowWork::wait(env->receiptModel.insert(receipts));
        FlowWork::wait(env->syncModel.insertV2(receipts));
        together.commit();
    }

    Logger::debugInfo(QStringLiteral("create %1 receipt item by %2, id = %3 with menu %4, id = %5")
                          .arg(m_qty)
                          .arg(user.firstname)
                          .arg(user.id)
                          .arg(menu.name)
                          .arg(m_menuId),
                      ZT_FILE, "run", __LINE__, Logger::Info);
    return {};
}
