#include "ReceiptItemRecipeFlow.h"

#include "FlowLocks.h"
#include "FlowWork.h"
#include "OrderRecalculation.h"
#include "core/Money.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>

#include <algorithm>
#include <cmath>

using OrderRecalculation::whole;

namespace {

const QString kModifierAction = QStringLiteral("modifier");
const QString kRecipePercent = QStringLiteral("percent");
const QString kRecipeSum = QStringLiteral("sum");

QString recipeTitle()
{
    return QObject::tr("Невозможно изменить заказ!");
}

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// One choice of the modifier dialog.
struct Choice
{
    double qty = 0.0;
    int recipeChangeToId = 0;
    int price = 0;
    double stepQuantity = 0.0;
    bool isRemoved = false;
    int removeRecipeId = 0;
    int removeNomenclatureId = 0;

    static Choice from(const QJsonObject &json)
    {
        Choice choice;
        choice.qty = json.value(QStringLiteral("qty")).toDouble(0.0);
        choice.recipeChangeToId = json.value(QStringLiteral("recipeChangeToId")).toInt(0);
        choice.price = json.value(QStringLiteral("price")).toInt(0);
        choice.stepQuantity = json.value(QStringLiteral("stepQuantity")).toDouble(0.0);
        choice.isRemoved = json.value(QStringLiteral("isRemoved")).toBool(false);
        choice.removeRecipeId = json.value(QStringLiteral("remove_nomenclature_recipe_id")).toInt(0);
        choice.removeNomenclatureId = json.value(QStringLiteral("remove_nomenclature_id")).toInt(0);
        return choice;
    }
};

// A sub-free option taken away costs nothing.
void freeRemoval(ReceiptItemRecipeChange &line, const RecipeChangeTo &option, double qty)
{
    if (option.is_sub_free && qty < 0) {
        line.set_discount_amount(0);
        line.set_discount_receipt_amount(0);
        line.set_price(0);
        line.set_total(0);
    }
}

} // namespace

ReceiptItemRecipeFlow::ReceiptItemRecipeFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("receipt_item_recipe_flow")),
      m_uuid(args.value(QStringLiteral("receiptItemUuid")).toString()),
      m_modItems(args.value(QStringLiteral("modItems")).toObject())
{
}

QFuture<FlowResult> ReceiptItemRecipeFlow::run()
{
    return FlowWork::onPool(ZT_FILE, [this] { return work(); });
}

ReceiptItemRecipeFlow::ItemDiscount ReceiptItemRecipeFlow::checkDiscount(const ReceiptItem &item) const
{
    if (item.discount_id != 0) {
        const Discount discount = env->discountModel.byId(item.discount_id);
        if (discount.isValid())
            return {discount.percent, discount.sum, discount.calc_type};
    }
    if (item.discount_base_sum != 0)
        return {0, item.discount_base_sum, kRecipeSum};
    if (whole(item.discount_base_percent) != 0)
        return {whole(item.discount_base_percent), 0, kRecipePercent};
    return {};
}

ReceiptItemRecipeChange ReceiptItemRecipeFlow::checkQuantityExistRecipeChange(
    const RecipeChangeTo &option, const QList<ReceiptItemRecipeChange> &lines)
{
    for (const ReceiptItemRecipeChange &line : lines) {
        if (!line.is_removed && line.recipe_change_to_id == option.id)
            return line;
    }
    return {};
}

ReceiptItemRecipeChange ReceiptItemRecipeFlow::checkExistRemovedRecipeChange(
    const QString &nomenclatureUuid, const QString &recipeUuid, const QList<ReceiptItemRecipeChange> &lines)
{
    for (const ReceiptItemRecipeChange &line : lines) {
        if (line.is_removed && line.removed_nomenclature_uuid == nomenclatureUuid
            && line.removed_nomenclature_recipe_uuid == recipeUuid)
            return line;
    }
    return {};
}

QList<ReceiptItemRecipeChange> ReceiptItemRecipeFlow::unCheckedListRecipe(
    const QList<ReceiptItemRecipeChange> &newLines, const QList<ReceiptItemRecipeChange> &existing)
{
    QList<ReceiptItemRecipeChange> gone;
    for (const ReceiptItemRecipeChange &line : existing) {
        bool kept = false;
        for (const ReceiptItemRecipeChange &fresh : newLines) {
            kept = line.is_removed ? fresh.removed_nomenclature_recipe_uuid == line.removed_nomenclature_recipe_uuid
                                         && fresh.removed_nomenclature_uuid == line.removed_nomenclature_uuid
                                   : fresh.recipe_change_to_id == line.recipe_change_to_id;
            if (kept)
                break;
        }
        if (kept)
            continue;
        ReceiptItemRecipeChange copy = line;
        const qint64 at = now();
        copy.set_updated_at(at);
        copy.set_deleted_at(at);
        gone.append(copy);
    }
    return gone;
}

bool ReceiptItemRecipeFlow::isReplacement(const RecipeChangeTo &option) const
{
    return option.recipe_change_id != 0 && m_changeIds.contains(option.recipe_change_id);
}

FlowResult ReceiptItemRecipeFlow::work()
{
    ZT_SCOPE("run");
    const QString orderUuid = env->order.value().uuid;
    const FlowLocks::Hold held = FlowLocks::hold(FlowLocks::orderKey(orderUuid));
    FlowWork::guardStoredOrder(businessAccessService, logicService, userAccessService, orderUuid, recipeTitle());
    FlowWork::guardLineOf(logicService, m_uuid, orderUuid, recipeTitle());

    ReceiptItem item = m_uuid.isEmpty() ? ReceiptItem() : logicService->receiptItem(m_uuid).item().result();
    // Lines must never be written under an empty or retired line.
    if (item.uuid.isEmpty())
        throw TextException(recipeTitle(), QObject::tr("Внутренная ошибка приложения"));
    if (item.deleted_at != 0)
        throw TextException(recipeTitle(), QObject::tr("Позиция уже удалена"));
    // The modifiers are priced per unit of the line.
    if (!std::isfinite(item.quantity) || item.quantity <= 0)
        throw TextException(recipeTitle(), QObject::tr("Количество должно быть больше нуля"));
    const Menu menu = logicService->menu(item.menu_id).menu().result();

    const QJsonArray choices = m_modItems.value(QStringLiteral("modItems")).toArray();
    m_changeIds = logicService->recipeChange(QString()).listChangeId().result();
    const QList<ReceiptItemRecipeChange> existing =
        logicService->receiptItem(item.uuid).receiptItemRecipeChanges().result();

    QList<ReceiptItemRecipeChange> lines;
    int modifierSum = 0;
    bool changed = false;
    for (const QJsonValue &value : choices) {
        const Choice choice = Choice::from(value.toObject());
        RecipeChangeTo option;
        ReceiptItemRecipeChange matched;
        QString recipeUuid;
        QString nomenclatureUuid;
        if (choice.isRemoved) {
            recipeUuid = logicService->recipe(choice.removeRecipeId).recipe().result().uuid;
            nomenclatureUuid = logicService->nomenclature(choice.removeNomenclatureId).nomenclature().result().uuid;
            matched = checkExistRemovedRecipeChange(nomenclatureUuid, recipeUuid, existing);
        } else {
            option = logicService->recipeChangeTo(choice.recipeChangeToId).recipeChangeTo().result();
            matched = checkQuantityExistRecipeChange(option, existing);
        }
        const bool replacement = isReplacement(option);
        const int choicePrice = replacement ? whole(double(choice.price) * item.quantity) : choice.price;

        if (matched.uuid.isEmpty()) {
            ReceiptItemRecipeChange line;
            const qint64 at = now();
            line.set_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces));
            line.set_created_at(at);
            line.set_updated_at(at);
            line.set_discount_amount(0);
            line.set_discount_receipt_amount(0);
            line.set_receipt_item_uuid(item.uuid);
            line.set_step_quantity(choice.stepQuantity);
            if (choice.isRemoved) {
                line.set_is_removed(true);
                line.set_price(0);
                line.set_total(0);
                line.set_quantity(0);
                line.set_recipe_change_to_id(0);
                line.set_base_price(0);
                line.set_removed_nomenclature_recipe_uuid(recipeUuid);
                line.set_removed_nomenclature_uuid(nomenclatureUuid);
                lines.append(line);
                changed = true;
                continue;
            }
            line.set_recipe_change_to_id(option.id);
            line.set_price(option.price);
            line.set_base_price(option.price);
            if (replacement) {
                line.set_base_price(choice.price);
                line.set_price(choicePrice);
            }
            line.set_quantity(choice.qty);
            line.set_total(whole(double(line.price) * choice.qty));
            freeRemoval(line, option, choice.qty);
            lines.append(line);
            modifierSum += line.total;
            changed = true;
        } else if (matched.is_removed) {
            lines.append(matched);
        } else if (matched.quantity != choice.qty) {
            ReceiptItemRecipeChange line = matched;
            line.set_price(choicePrice);
            line.set_recipe_change_to_id(option.id);
            line.set_step_quantity(choice.stepQuantity);
            line.set_updated_at(now());
            line.set_quantity(choice.qty);
            line.set_total(whole(double(choicePrice) * choice.qty));
            freeRemoval(line, option, choice.qty);
            lines.append(line);
            modifierSum += line.total;
            changed = true;
        } else {
            lines.append(matched);
            double kept = double(matched.base_price) * matched.quantity;
            if (replacement)
                kept *= item.quantity;
            modifierSum = whole(double(modifierSum) + kept);
        }
    }

    const QList<ReceiptItemRecipeChange> gone = unCheckedListRecipe(lines, existing);
    if (!gone.isEmpty())
        changed = true;
    if (!changed)
        return {};

    if (item.discount_amount == 0) {
        const double x = double(modifierSum) / item.quantity;
        const float fraction = float(x) - float(std::trunc(x));
        item.set_price(whole(double(item.menu_price) + x + item.recipe_price));
        item.set_total(whole(double(float(item.price) + fraction) * item.quantity));
    } else {
        lines = calculateDiscount(item, lines, modifierSum);
    }
    item.set_in_work(false);
    item.set_updated_at(now());

    OrderRecalculation::Base base = OrderRecalculation::read(logicService, orderUuid);
    ReceiptItemDiscount answer;
    QList<Receipt> receipts;
    {
        const MathCoreService::Recalculation hold = mathCoreService->lock();
        mathCoreService->initBaseList(base.receipts, base.items, base.changes);
        answer = mathCoreService->calculateReceipt({item}, kModifierAction, lines);
        receipts = OrderRecalculation::distinct(mathCoreService->updatedListReceipt());
    }
    // The kept modifiers the item's discount or the engine spread anew.
    lines = FlowWork::stamped(answer.changes, item.updated_at);

    {
        SqlTransaction together;
        FlowWork::wait(env->receiptItemRecipeChangeModel.insert(gone));
        FlowWork::wait(env->syncModel.insertV2(gone));
        FlowWork::wait(env->receiptItemRecipeChangeModel.insert(lines));
        FlowWork::wait(env->syncModel.insertV2(lines));
        FlowWork::wait(env->receiptItemModel.insert(answer.items));
        FlowWork::wait(env->syncModel.insertV2(answer.items));
        FlowWork::wait(env->receiptModel.insert(receipts));
        FlowWork::wait(env->syncModel.insertV2(receipts));
        together.commit();
    }

    // The changed line's receipt with the lines the recalculation moved, the
    // changed line always among them.
    if (docsInBoxEgaisService) {
        QList<ReceiptItem> moved = answer.items;
        const auto isChanged = [&item](const ReceiptItem &line) { return line.uuid == item.uuid; };
        if (std::none_of(moved.cbegin(), moved.cend(), isChanged))
            moved.append(item);
        const Receipt own = logicService->receipt(item.receipt_uuid).receipt().result();
        docsInBoxEgaisService->sendDxbxInfoForReceipts({own}, moved);
    }
    Logger::debugInfo(QStringLiteral("include modifiers for item with menu_id = '%1'").arg(menu.id), ZT_FILE, "run",
                      __LINE__, Logger::Info);
    return {};
}

QList<ReceiptItemRecipeChange> ReceiptItemRecipeFlow::calculateDiscount(ReceiptItem &item,
                                                                        const QList<ReceiptItemRecipeChange> &lines,
                                                                        int modifierSum)
{
    const ItemDiscount discount = checkDiscount(item);
    const double q = item.quantity;
    const double x = double(modifierSum) / q;
    const double f = double(float(x) - float(std::trunc(x)));
    const double gross = double(item.menu_price) + x + f + item.recipe_price;
    qint64 disc = 0;
    if (discount.type == kRecipeSum) {
        item.set_price(whole(gross - std::trunc(double(discount.sum) / q)));
    } else {
        disc = Money::integerDiscount(discount.percent / 100, whole(gross));
        item.set_price(whole(gross - double(disc)));
        item.set_discount_amount(whole(double(disc) * q));
    }
    item.set_total(whole(double(item.price) * q));

    QList<ReceiptItemRecipeChange> answer;
    for (ReceiptItemRecipeChange line : lines) {
        if (line.is_removed || line.receipt_item_uuid != m_uuid) {
            answer.append(line);
            continue;
        }
        int base = line.base_price;
        const RecipeChangeTo option = logicService->recipeChangeTo(line.recipe_change_to_id).recipeChangeTo().result();
        if (isReplacement(option))
            base = whole(double(base) * q);
        // Free modifiers carry nothing to spread a discount over.
        const float share = modifierSum == 0 ? 0.0f : float(double(base) * line.quantity) / float(modifierSum);
        float spread = 0.0f;
        if (discount.type == kRecipePercent)
            spread = float(Money::integerDiscount(discount.percent / 100, modifierSum));
        else if (item.price != 0)
            spread = (float(modifierSum) / float(item.price)) * float(discount.sum);
        line.set_discount_amount(whole(spread * share));
        if (line.quantity != 0)
            line.set_price(whole(line.price - std::round(double(line.discount_amount) / line.quantity)));
        line.set_total(whole(double(line.price) * line.quantity));
        answer.append(line);
    }
    return answer;
}
