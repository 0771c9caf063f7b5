#include "ReceiptItemBulkQtyFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "OrderRecalculation.h"
#include "core/Money.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "queries/KegLogic.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <cmath>

using OrderRecalculation::whole;

namespace {

const QString kChangeType = QStringLiteral("change");
const QString kPercent = QStringLiteral("percent");
const QString kSum = QStringLiteral("sum");

QString title()
{
    return QObject::tr("Невозможно изменить заказ!");
}

} // namespace

ReceiptItemBulkQtyFlow::ReceiptItemBulkQtyFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("receipt_item_bulk_qty_flow")),
      m_uuid(args.value(QStringLiteral("uuid")).toString()),
      m_qty(args.value(QStringLiteral("qty")).toDouble(0.0)),
      m_cause(args.value(QStringLiteral("cause")).toString())
{
}

QFuture<FlowResult> ReceiptItemBulkQtyFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

FlowResult ReceiptItemBulkQtyFlow::work()
{
    ZT_SCOPE("run");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Every price below is divided by the new quantity.
    if (!std::isfinite(m_qty) || m_qty <= 0)
        throw TextException(title(), QObject::tr("Количество должно быть больше нуля"));
    const User user = env->user.value();
    const QString orderUuid = env->order.value().uuid;
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(orderUuid));
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, orderUuid, title());
    FlowWork::guardLineOf(logicService, m_uuid, orderUuid, title());

    ReceiptItem oldItem = logicService->receiptItem(m_uuid).item().result();
    if (oldItem.uuid.isEmpty())
        throw TextException(title(), QObject::tr("Внутренная ошибка приложения"));
    // A retired line has its successor already; a second one would sell the dish twice.
    if (oldItem.deleted_at != 0)
        throw TextException(title(), QObject::tr("Позиция уже удалена"));
    oldItem.set_updated_at(now);
    oldItem.set_deleted_at(now);
    oldItem.set_in_work(false);

    ReceiptItem newItem;
    newItem.set_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces));
    newItem.set_quantity(m_qty);
    newItem.set_menu_id(oldItem.menu_id);
    newItem.set_receipt_uuid(oldItem.receipt_uuid);
    newItem.set_menu_price(oldItem.menu_price);
    newItem.set_markcode(oldItem.markcode);
    newItem.set_recipe_id(oldItem.recipe_id);
    newItem.set_recipe_price(oldItem.recipe_price);
    newItem.set_is_recipe_change(oldItem.is_recipe_change);
    newItem.set_rr_status(oldItem.rr_status);
    newItem.set_rr_description(oldItem.rr_description);
    // The same dish and the same code: its checks stay as they were.
    newItem.set_nomenclature_uuid(oldItem.nomenclature_uuid);
    newItem.set_lmchz_status(oldItem.lmchz_status);
    newItem.set_lmchz_description(oldItem.lmchz_description);
    newItem.set_oism_status(oldItem.oism_status);
    newItem.set_oism_description(oldItem.oism_description);
    newItem.set_egais_status(oldItem.egais_status);
    newItem.set_egais_description(oldItem.egais_description);
    newItem.set_price(oldItem.menu_price + oldItem.recipe_price);
    newItem.set_total(whole((double(oldItem.recipe_price) + oldItem.menu_price) * m_qty));
    newItem.set_status(ReceiptItemStatus::PENDING_STATUS);
    newItem.set_in_work(false);
    newItem.set_created_at(now);
    newItem.set_updated_at(now);
    newItem.set_created_by(user.id);

    const RecipeSum recipe = changeRecipe(newItem, oldItem);
    if (!recipe.lines.isEmpty()) {
        m_lines = recipe.lines;
        newItem.set_total(newItem.total + recipe.sum);
        newItem.set_price(whole(double(newItem.total) / newItem.quantity));
    }
    if (oldItem.discount_amount != 0)
        calculateDiscount(newItem, oldItem, recipe.sum);
    newItem.set_in_work(false);
    if (!m_cause.isEmpty())
        oldItem.set_deleted_reason(m_cause);

    // The old pour's keg ranks after the order and is held before the writes begin.
    const KegAction oldAction = logicService->receiptItem(oldItem.uuid).kegAction().result();
    FlowLocks::Hold kegHeld;
    if (oldAction.isValid())
        kegHeld = FlowLocks::hold(FlowLocks::kegKey(oldAction.keg_uuid));

    // The lines, the receipts and the pours are stored with their queue rows,
    // all of them or none.
    SqlTransaction together;
    if (oldAction.isValid())
        pour(oldAction, newItem, oldItem, user.id);
    FlowWork::wait(env->receiptItemModel.insert(oldItem));

    // The old line is stored already, so it is no longer among the live items.
    OrderRecalculation::Base base = OrderRecalculation::read(logicService, orderUuid);
    ReceiptItemDiscount answer;
    QList<Receipt> receipts;
    {
        const MathCoreService::Recalculation hold = mathCoreService->lock();
        mathCoreService->initBaseList(base.receipts, base.items, base.changes);
        answer = mathCoreService->calculateReceipt({newItem}, MathCoreService::CREATE_ITEM, m_lines);
        receipts = OrderRecalculation::distinct(mathCoreService->updatedListReceipt());
    }
    // The modifiers moved to the new line, and those the engine spread the discount over.
    m_lines = FlowWork::stamped(answer.changes, now);

    FlowWork::wait(env->receiptItemModel.insert(answer.items));
    QList<ReceiptItem> queued = answer.items;
    queued.append(oldItem);
    FlowWork::wait(env->syncModel.insertV2(queued));
    if (!m_lines.isEmpty()) {
        FlowWork::wait(env->receiptItemRecipeChangeModel.insert(m_lines));
        FlowWork::wait(env->syncModel.insertV2(m_lines));
    }
    FlowWork::wait(env->receiptModel.insert(receipts));
    FlowWork::wait(env->syncModel.insertV2(receipts));
    together.commit();

    const Receipt receipt = logicService->receipt(oldItem.receipt_uuid).receipt().result();
    const Order order = logicService->order(receipt.order_uuid).order().result();
    if (order.isValid())
        FlowWork::setCurrentOrder(env, order);

    Logger::debugInfo(QStringLiteral("update quantity bulk %1 receipt item by %2, id = %3")
                          .arg(QString::number(m_qty, 'g'), user.firstname)
                          .arg(user.id),
                      ZT_FILE, "run", __LINE__, Logger::Info);
    return {};
}

void ReceiptItemBulkQtyFlow::pour(KegAction oldAction, const ReceiptItem &newItem, const ReceiptItem &oldItem,
                                  qint64 userId)
{
    // Two pours from one keg must each see the other's volume: read only once held.
    Keg keg = logicService->keg(oldAction.keg_uuid).keg().result();
    if (keg.uuid.isEmpty())
        throw TextException(title(), QObject::tr("Кег не найден"));
    if (m_qty - oldItem.quantity + keg.used_quantity > keg.quantity)
        throw TextException(QObject::tr("Объем больше, чем осталось в кеге"), QString());
    const Menu menu = logicService->menu(keg.menu_id).menu().result();
    const bool marking = env->docsInBoxConfig.value().isEnabledMarking(menu.legal_entity_id);

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    keg.updated_at = now;
    oldAction.updated_at = now;
    oldAction.deleted_at = now;
    KegAction action;
    action.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    action.keg_uuid = keg.uuid;
    action.type = KegAction::TYPE_SELL;
    action.quantity = m_qty;
    action.receipt_item_uuid = newItem.uuid;
    action.created_by = int(userId);
    action.created_at = now;
    action.updated_at = now;
    FlowWork::wait(env->kegActionModel.insert(oldAction));
    FlowWork::wait(env->kegActionModel.insert(action));
    FlowWork::wait(env->kegModel.insert(keg));
    if (!marking) {
        keg = KegLogic::counted(keg);
        FlowWork::wait(env->syncModel.insert(&keg));
        FlowWork::wait(env->syncModel.insert(QList<KegAction>{oldAction, action}));
    }
}

bool ReceiptItemBulkQtyFlow::isChangeOption(int recipeChangeToId) const
{
    const RecipeChangeTo option = logicService->recipeChangeTo(recipeChangeToId).recipeChangeTo().result();
    const RecipeChange modifier = logicService->recipeChange(QString()).byId(option.recipe_change_id).result();
    return modifier.type == kChangeType;
}

ReceiptItemBulkQtyFlow::RecipeSum ReceiptItemBulkQtyFlow::changeRecipe(const ReceiptItem &newItem,
                                                                      const ReceiptItem &oldItem)
{
    RecipeSum answer;
    const QList<ReceiptItemRecipeChange> lines =
        logicService->receiptItem(oldItem.uuid).receiptItemRecipeChanges().result();
    for (const ReceiptItemRecipeChange &line : lines) {
        // A removed ingredient has no price and stays with the line it was taken from.
        if (line.is_removed) {
            answer.lines.append(line);
            continue;
        }
        ReceiptItemRecipeChange copy = line;
        copy.set_receipt_item_uuid(newItem.uuid);
        const int price = isChangeOption(line.recipe_change_to_id)
                              ? whole(double(line.base_price) * newItem.quantity)
                              : line.base_price;
        copy.set_price(price);
        copy.set_total(whole(double(price) * line.quantity));
        copy.set_discount_amount(0);
        copy.set_discount_receipt_amount(0);
        answer.lines.append(copy);
        answer.sum += copy.total;
    }
    return answer;
}

void ReceiptItemBulkQtyFlow::calculateDiscount(ReceiptItem &newItem, const ReceiptItem &oldItem, int modifierSum)
{
    int basePercent = 0;
    int baseSum = 0;
    if (oldItem.discount_id == 0) {
        baseSum = oldItem.discount_base_sum;
        basePercent = whole(oldItem.discount_base_percent);
    } else {
        const Discount discount = env->discountModel.byId(oldItem.discount_id);
        if (discount.isValid()) {
            basePercent = discount.percent;
            baseSum = discount.sum;
        }
    }
    const int amount = whole(double(newItem.price) * m_qty);
    int discount = 0;
    QString type;
    int value = 0;
    if (basePercent == 0) {
        discount = baseSum;
        type = kSum;
        value = baseSum;
    } else {
        discount = int(Money::integerDiscount(basePercent / 100.0, amount));
        type = kPercent;
        value = basePercent;
    }
    const int net = amount - discount;
    newItem.set_price(whole(double(net) / m_qty));
    newItem.set_total(net);
    newItem.set_discount_id(oldItem.discount_id);
    newItem.set_discount_amount(discount);
    newItem.set_discount_base_percent(double(basePercent));
    newItem.set_discount_base_sum(baseSum);
    if (!m_lines.isEmpty())
        calculateDiscountRecipe(type, value, newItem, modifierSum);
}

QList<ReceiptItemRecipeChange> ReceiptItemBulkQtyFlow::calculateDiscountRecipe(const QString &type, int value,
                                                                               const ReceiptItem &item,
                                                                               int modifierSum)
{
    for (ReceiptItemRecipeChange &line : m_lines) {
        if (line.receipt_item_uuid != item.uuid)
            continue;
        int base = line.base_price;
        if (isChangeOption(line.recipe_change_to_id))
            base = whole(double(base) * item.quantity);
        // Free modifiers carry nothing to spread a discount over.
        const float share =
            modifierSum == 0 ? 0.0f : float(double(base) * line.quantity) / float(modifierSum);
        int discountAmount = 0;
        int price = line.price;
        if (type == kPercent) {
            const qint64 d = Money::integerDiscount(value / 100.0, modifierSum);
            discountAmount = whole(float(d) * share);
            if (line.quantity != 0)
                price = whole(line.price - std::round(double(discountAmount) / line.quantity));
        } else {
            const float ratio = item.price == 0 ? 0.0f : float(modifierSum) / float(item.price);
            discountAmount = whole(ratio * float(value) * share);
            if (line.quantity != 0)
                price = whole(line.price - double(discountAmount) / line.quantity);
        }
        line.set_discount_amount(discountAmount);
        line.set_price(price);
        line.set_total(whole(double(price) * line.quantity));
    }
    return m_lines;
}
