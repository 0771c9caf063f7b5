#include "DiscountFlowWork.h"

#include "FlowWork.h"
#include "OrderRecalculation.h"
#include "core/Logger.h"
#include "core/Money.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"
#include "services/logic/LogicService.h"
#include "services/mathcore/MathCoreService.h"
#include "services/mathcore/shared/DiscountArithmetic.h"
#include "services/mathcore/shared/RecalculationRows.h"

#include <QDateTime>
#include <QObject>

#include <algorithm>
#include <numeric>
#include <utility>

using DiscountArithmetic::kopecks;
using DiscountArithmetic::linePrice;
using DiscountArithmetic::perUnit;
using DiscountArithmetic::truncated;

namespace DiscountFlowWork {

namespace {

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

qint64 percentOf(double percent, qint64 amount)
{
    return Money::integerDiscount(percent, amount);
}

// One kopeck of what truncation left over moves onto (or off) a share, never
// taking it to the base or below 0.
void placeRemainder(qint64 &share, qint64 &remainder, qint64 base)
{
    if (remainder > 0 && share < base) {
        ++share;
        --remainder;
    } else if (remainder < 0 && share > 0) {
        --share;
        ++remainder;
    }
}

} // namespace

Target readTarget(LogicService *logic, const QString &itemUuid, const QString &title)
{
    Target target;
    if (!itemUuid.isEmpty())
        target.item = logic->receiptItem(itemUuid).item().result();
    if (target.item.uuid.isEmpty() || target.item.deleted_at != 0)
        throw TextException(title, QObject::tr("Позиция не найдена"));
    target.menu = logic->menu(target.item.menu_id).menu().result();
    target.nomenclature = logic->menu(target.menu.id).nomenclature().result();
    return target;
}

bool isPlainPiece(const Target &target)
{
    return !target.menu.is_bulk && !target.item.is_recipe_change && target.item.markcode.isEmpty()
        && target.nomenclature.isSimple();
}

int amountOf(const QList<ReceiptItemRecipeChange> &lines)
{
    qint64 amount = 0;
    for (const ReceiptItemRecipeChange &line : lines)
        amount += RecalculationRows::lineBase(line);
    return kopecks(amount);
}

QList<ReceiptItem> itemDiscountLines(const AppEnv *env, LogicService *logic, const QString &orderUuid,
                                      const Target &target)
{
    if (isPlainPiece(target) && env->terminalConfig.value().is_group_receipt_item)
        return logic->order(orderUuid).itemsByMenuId(target.item.menu_id, target.item.recipe_id).result();
    return {target.item};
}

Modifiers modifiersOf(LogicService *logic, const QString &itemUuid)
{
    Modifiers answer;
    answer.lines = logic->receiptItem(itemUuid).receiptItemRecipeChanges().result();
    answer.amount = amountOf(answer.lines);
    return answer;
}

QHash<QString, QList<ReceiptItemRecipeChange>> modifiersByItem(LogicService *logic, const QString &orderUuid)
{
    QHash<QString, QList<ReceiptItemRecipeChange>> answer;
    const QList<ReceiptItemRecipeChange> lines = logic->order(orderUuid).receiptItemRecipeChange().result();
    for (const ReceiptItemRecipeChange &line : lines)
        answer[line.receipt_item_uuid].append(line);
    return answer;
}

double grossOf(const ReceiptItem &item, double extra)
{
    return double(item.menu_price + item.recipe_price) * item.quantity + extra;
}

Recalculated recalculate(MathCoreService *math, LogicService *logic, const QString &orderUuid,
                         const QList<ReceiptItem> &items, const QString &action,
                         const QList<ReceiptItemRecipeChange> &changes)
{
    OrderRecalculation::Base base = OrderRecalculation::read(logic, orderUuid);
    Recalculated answer;
    ReceiptItemDiscount result;
    {
        const MathCoreService::Recalculation hold = math->lock();
        math->initBaseList(base.receipts, base.items, base.changes);
        result = math->calculateReceipt(items, action, changes);
        answer.receipts = OrderRecalculation::distinct(math->updatedListReceipt());
    }
    answer.items = result.items;
    answer.changes = result.changes;
    return answer;
}

void store(AppEnv *env, const QList<ReceiptItem> &changedItems,
           const QList<ReceiptItemRecipeChange> &changedLines, const QList<Receipt> &changedReceipts)
{
    // The engine and the discount passes leave a modifier line's time as it was.
    const qint64 at = now();
    const QList<ReceiptItem> items = FlowWork::stamped(changedItems, at);
    const QList<ReceiptItemRecipeChange> changes = FlowWork::stamped(changedLines, at);
    const QList<Receipt> receipts = FlowWork::stamped(changedReceipts, at);
    SqlTransaction together;
    // The rows are there: only what changed is written, the columns the queue carries.
    FlowWork::wait(env->receiptItemModel.updateChanged(items));
    FlowWork::wait(env->syncModel.insertV2(items));
    if (!changes.isEmpty()) {
        FlowWork::wait(env->receiptItemRecipeChangeModel.updateChanged(changes));
        FlowWork::wait(env->syncModel.insertV2(changes));
    }
    FlowWork::wait(env->receiptModel.updateChanged(receipts));
    FlowWork::wait(env->syncModel.insertV2(receipts));
    together.commit();
}

void reportLine(IDocsInBoxEgaisService *egais, const Nomenclature &nomenclature, const QString &itemUuid,
                const QString &receiptUuid, const QByteArray &file)
{
    if (!egais) {
        Logger::debugInfo(QStringLiteral("no EGAIS integrator, change of item %1 not reported").arg(itemUuid), file,
                          "run", __LINE__, Logger::Info);
        return;
    }
    egais->changeReceiptItem(nomenclature, itemUuid, receiptUuid).waitForFinished();
}

void reportReceipts(IDocsInBoxEgaisService *egais, const QList<Receipt> &receipts, const QList<ReceiptItem> &items,
                    const QByteArray &file)
{
    if (!egais) {
        Logger::debugInfo(QStringLiteral("no EGAIS integrator, %1 receipts not reported").arg(receipts.size()), file,
                          "run", __LINE__, Logger::Info);
        return;
    }
    egais->sendDxbxInfoForReceipts(receipts, items);
}

ItemPlan planItemDiscount(AppEnv *env, LogicService *logic, const QString &orderUuid, const QString &itemUuid,
                          const Target &target, const ItemRule &rule)
{
    const bool group = isPlainPiece(target) && env->terminalConfig.value().is_group_receipt_item;
    const auto discountOf = [&rule](qint64 base) -> qint64 {
        return rule.percent ? percentOf(rule.value, base) : qint64(rule.value);
    };
    const auto checkMinimum = [&rule, &target](qint64 base, qint64 discount) {
        if (rule.checkMinimum && base - discount < target.menu.min_price)
            throw TextException(rule.title, QObject::tr("Цена должна быть выше минимальной"));
    };

    ItemPlan plan;
    QList<qint64> discounts;
    // What each line's total carries beside its own amount: in a group, the
    // modifiers of a line that has them, which the discount leaves alone.
    QList<int> carried;
    int modifierAmount = 0;
    qint64 baseSum = 0;
    qint64 running = 0;
    if (group) {
        plan.items = itemDiscountLines(env, logic, orderUuid, target);
        for (const ReceiptItem &item : std::as_const(plan.items)) {
            const qint64 base = truncated(grossOf(item));
            baseSum += base;
            const qint64 discount = discountOf(base);
            checkMinimum(base, discount);
            discounts << discount;
            running += discount;
            carried << (item.is_recipe_change ? modifiersOf(logic, item.uuid).amount : 0);
        }
    } else {
        if (target.item.is_recipe_change) {
            Modifiers modifiers = modifiersOf(logic, target.item.uuid);
            plan.lines = std::move(modifiers.lines);
            modifierAmount = modifiers.amount;
        }
        const qint64 base = truncated(grossOf(target.item, modifierAmount));
        baseSum = base;
        const qint64 discount = discountOf(base);
        checkMinimum(base, discount);
        discounts << discount;
        running = discount;
        carried << 0;
        plan.items = {target.item};
    }

    qint64 remainder = rule.percent ? percentOf(rule.value, baseSum) - running : 0;
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        ReceiptItem &item = plan.items[i];
        const qint64 amount = truncated(grossOf(item, modifierAmount));
        qint64 discount = discounts.at(i);
        placeRemainder(discount, remainder, amount);
        const qint64 net = amount + carried.at(i) - discount;
        item.set_discount_amount(kopecks(discount));
        item.set_discount_id(rule.discountId);
        item.set_updated_at(now());
        item.set_price(linePrice(double(net), item.quantity));
        item.set_total(kopecks(qMax<qint64>(0, net)));
        if (rule.percent) {
            item.set_discount_base_percent(rule.basePercent);
            item.set_discount_base_sum(0);
        } else {
            item.set_discount_base_sum(kopecks(discount));
            item.set_discount_base_percent(0);
        }
        if (!group && item.is_recipe_change)
            plan.lines = shareItemDiscount(plan.lines, rule, modifierAmount, item, itemUuid);
    }
    return plan;
}

QList<ReceiptItemRecipeChange> shareItemDiscount(const QList<ReceiptItemRecipeChange> &lines, const ItemRule &rule,
                                                 int modifierAmount, const ReceiptItem &item, const QString &itemUuid)
{
    QList<ReceiptItemRecipeChange> answer;
    answer.reserve(lines.size());
    for (ReceiptItemRecipeChange line : lines) {
        if (line.is_removed || line.receipt_item_uuid != itemUuid) {
            answer.append(line);
            continue;
        }
        const qint64 full = RecalculationRows::lineBase(line);
        // Without a modifier amount there is nothing to weigh the line by.
        const float weight = modifierAmount == 0 ? 0.0f : float(full) / float(modifierAmount);
        qint64 share = 0;
        if (rule.percent)
            share = truncated(float(percentOf(rule.value, modifierAmount)) * weight);
        else if (item.price != 0)
            share = truncated((float(modifierAmount) / float(item.price)) * float(rule.value) * weight);
        const qint64 total = qint64(line.total) + line.discount_amount - share;
        line.set_discount_amount(kopecks(share));
        line.set_total(kopecks(total));
        line.set_price(kopecks(perUnit(double(total), line.quantity)));
        answer.append(line);
    }
    return answer;
}

ReceiptPlan planReceiptDiscount(LogicService *logic, const QString &orderUuid, const ReceiptRule &rule)
{
    ReceiptPlan plan;
    plan.items = logic->order(orderUuid).items(Receipt::TYPE_FULL).result();
    QHash<QString, QList<ReceiptItemRecipeChange>> modifiers = modifiersByItem(logic, orderUuid);

    QList<int> modifierBases;
    QList<qint64> bases;
    modifierBases.reserve(plan.items.size());
    bases.reserve(plan.items.size());
    double totalBase = 0.0;
    for (const ReceiptItem &item : std::as_const(plan.items)) {
        const int modifierBase = amountOf(modifiers.value(item.uuid));
        // The line's own discount is off before the order's is spread.
        const double own = grossOf(item) - item.discount_amount;
        totalBase += modifierBase + own;
        modifierBases << modifierBase;
        bases << truncated(modifierBase + own);
    }

    QList<qint64> shares;
    shares.reserve(plan.items.size());
    qint64 running = 0;
    for (const qint64 base : std::as_const(bases)) {
        qint64 share = 0;
        if (rule.percent) {
            share = percentOf(rule.value, base);
        } else if (totalBase != 0) {
            const float part = float(double(float(base)) / totalBase);
            share = rule.singlePrecision ? truncated(part * float(rule.value)) : truncated(double(part) * rule.value);
        }
        shares << share;
        running += share;
    }
    qint64 remainder = rule.percent ? percentOf(rule.value, truncated(totalBase)) - running
                                    : truncated(rule.value - double(running));
    // The oldest line first (then the smallest uuid), as the recalculation
    // after a peer's change spreads it: both split a receipt alike, whatever
    // order this terminal stored the lines in.
    QList<qsizetype> sweep(plan.items.size());
    std::iota(sweep.begin(), sweep.end(), qsizetype(0));
    std::sort(sweep.begin(), sweep.end(), [&plan](qsizetype a, qsizetype b) {
        const ReceiptItem &x = plan.items.at(a);
        const ReceiptItem &y = plan.items.at(b);
        return x.created_at != y.created_at ? x.created_at < y.created_at : x.uuid < y.uuid;
    });
    for (const qsizetype i : std::as_const(sweep))
        placeRemainder(shares[i], remainder, bases.at(i));

    const qint64 at = now();
    for (qsizetype i = 0; i < plan.items.size(); ++i) {
        ReceiptItem &item = plan.items[i];
        const qint64 base = bases.at(i);
        const qint64 share = shares.at(i);
        item.set_discount_receipt(kopecks(share));
        item.set_updated_at(at);
        const qint64 net = base - share;
        // A share above the line's amount leaves it free, never at a negative price.
        item.set_price(linePrice(double(net), item.quantity));
        item.set_total(kopecks(qMax<qint64>(0, net)));

        const auto found = modifiers.find(item.uuid);
        if (found == modifiers.end())
            continue;
        if (modifierBases.at(i) != 0)
            shareReceiptDiscount(*found, kopecks(base), modifierBases.at(i), share, rule);
        plan.lines.append(*found);
    }
    return plan;
}

void shareReceiptDiscount(QList<ReceiptItemRecipeChange> &lines, int itemBase, int modifierBase, qint64 itemShare,
                          const ReceiptRule &rule)
{
    for (ReceiptItemRecipeChange &line : lines) {
        if (line.is_removed)
            continue;
        const qint64 own = qint64(line.discount_receipt_amount) + line.total;
        const float weight = modifierBase == 0 ? 0.0f : float(own) / float(modifierBase);
        qint64 share = 0;
        if (rule.percent) {
            share = truncated(float(percentOf(rule.value, modifierBase)) * weight);
        } else if (itemBase != 0) {
            // The modifiers' part of the line's own share, not of the order's whole sum:
            // the parts then add up to the line and no modifier goes below zero.
            const float part = float(modifierBase) / float(itemBase);
            share = rule.singlePrecision ? truncated(part * float(itemShare) * weight)
                                         : truncated(double(part) * double(itemShare) * double(weight));
        }
        share = qBound<qint64>(0, share, qMax<qint64>(0, own));
        const qint64 total = own - share;
        line.set_discount_receipt_amount(kopecks(share));
        line.set_total(kopecks(total));
        line.set_price(kopecks(perUnit(double(total), line.quantity)));
    }
}

void withoutReceiptShare(ReceiptItem &item, const QList<ReceiptItemRecipeChange> &own, qint64 now)
{
    const qint64 total = truncated(amountOf(own) + grossOf(item) - item.discount_amount);
    item.set_discount_receipt(0);
    item.set_updated_at(now);
    item.set_price(linePrice(double(total), item.quantity));
    // A line a typed-in discount made free stays free, never below 0.
    item.set_total(kopecks(qMax<qint64>(0, total)));
}

void withoutReceiptShare(ReceiptItemRecipeChange &line)
{
    if (line.is_removed)
        return;
    line.set_total(kopecks(qint64(line.total) + line.discount_receipt_amount));
    line.set_discount_receipt_amount(0);
    line.set_price(kopecks(perUnit(double(line.total), line.quantity)));
}

QList<Receipt> receiptsWithDiscount(LogicService *logic, const QString &orderUuid, const QList<ReceiptItem> &items,
                                    const ReceiptRule &rule)
{
    QHash<QString, qint64> shares;
    for (const ReceiptItem &item : items) {
        if (item.deleted_at == 0)
            shares[item.receipt_uuid] += item.discount_receipt;
    }
    QList<Receipt> receipts = logic->order(orderUuid).receipts(Receipt::TYPE_FULL).result();
    const qint64 at = now();
    for (Receipt &receipt : receipts) {
        const int share = kopecks(shares.value(receipt.uuid));
        receipt.set_discount_amount(share);
        receipt.set_discount_id(rule.discountId);
        receipt.set_updated_at(at);
        if (rule.percent) {
            receipt.set_discount_base_percent(rule.basePercent);
            receipt.set_discount_base_sum(0);
        } else {
            receipt.set_discount_base_sum(share);
            receipt.set_discount_base_percent(0);
        }
    }
    return receipts;
}

} // namespace DiscountFlowWork
