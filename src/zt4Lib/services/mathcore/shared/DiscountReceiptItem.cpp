#include "DiscountReceiptItem.h"

#include "DiscountArithmetic.h"
#include "RecalculationRows.h"

#include "env/AppEnv.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

using namespace DiscountArithmetic;
using namespace RecalculationRows;

namespace {

bool isSameDish(const ReceiptItem &item, int menuId, int recipeId)
{
    return item.menu_id == menuId && item.recipe_id == recipeId && item.deleted_at == 0;
}

} // namespace

DiscountReceiptItem::DiscountReceiptItem(AppEnv *env) : m_env(env) {}

MathDiscount DiscountReceiptItem::checkDiscountReceiptItem(const QList<ReceiptItem> &base,
                                                           const QList<ReceiptItem> &others, int menuId,
                                                           int recipeId) const
{
    qint64 sum = 0;
    double percent = 0.0;
    qint64 count = 0;
    for (const ReceiptItem &item : base) {
        if (!isSameDish(item, menuId, recipeId))
            continue;
        if (item.discount_id != 0) {
            const Discount ready = m_env->discountModel.byId(item.discount_id);
            if (ready.isValid())
                return MathDiscount::ready(ready);
            continue;
        }
        sum += item.discount_base_sum;
        percent += item.discount_base_percent;
        ++count;
    }
    for (const ReceiptItem &item : others) {
        sum += item.discount_base_sum;
        percent += item.discount_base_percent;
    }
    count += others.size();

    return MathDiscount::free(percent, count, sum);
}

ReceiptItemDiscount DiscountReceiptItem::calculateTotalItem(const QList<ReceiptItem> &base,
                                                            const QList<ReceiptItemRecipeChange> &baseChanges,
                                                            const QList<ReceiptItem> &newItems,
                                                            const QList<ReceiptItem> &removedItems,
                                                            const MathDiscount &discount, int menuId, int recipeId,
                                                            const QList<ReceiptItemRecipeChange> &newChanges,
                                                            ReceiptItemDiscount into) const
{
    ReceiptItemDiscount answer = std::move(into);
    answer.items.clear();
    answer.changes.clear();
    answer.discount = discount;
    const QSet<QString> added = uuidsOf(newItems);
    const QSet<QString> removed = uuidsOf(removedItems);

    // The line bases of the existing units' modifiers, summed once per item.
    QHash<QString, qint64> existingModifiers;
    bool modifiersSummed = false;

    double discountTotal = 0.0;
    qint64 baseAmount = 0;
    qint64 existing = 0;
    answer.items.reserve(newItems.size());
    for (const ReceiptItem &item : base) {
        if (!isSameDish(item, menuId, recipeId) || added.contains(item.uuid) || removed.contains(item.uuid))
            continue;
        discountTotal += item.discount_amount;
        double amount = (double(item.menu_price) + item.recipe_price) * item.quantity;
        if (item.is_recipe_change) {
            if (!modifiersSummed) {
                for (const ReceiptItemRecipeChange &line : baseChanges)
                    existingModifiers[line.receipt_item_uuid] += lineBase(line);
                modifiersSummed = true;
            }
            amount += double(existingModifiers.value(item.uuid));
        }
        baseAmount = truncated(double(baseAmount) + amount);
        ++existing;
        answer.items.append(item);
    }

    qint64 unitDiscount = 0;
    if (existing > 0) {
        unitDiscount = truncated(discountTotal / double(existing));
    } else if (!newItems.isEmpty()) {
        qint64 own = 0;
        for (const ReceiptItem &item : newItems)
            own += item.discount_amount;
        unitDiscount = own / newItems.size();
    }

    const bool bulk = m_env->menuModel.byId(menuId).is_bulk;
    const bool percent = discount.isPercent();

    // Where each new unit's lines stand, so each unit walks only its own.
    QList<ReceiptItemRecipeChange> &lines = answer.changes;
    lines.append(newChanges);
    const RowsByUuid linesOf = linesByItem(lines);

    for (ReceiptItem item : newItems) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const double gross = (double(item.menu_price) + item.recipe_price) * item.quantity;
        qint64 modifierNet = 0;
        double amount = gross;
        if (!newChanges.isEmpty()) {
            qint64 modifierBase = 0;
            linesOf.forEach(item.uuid, [&](qsizetype i) { modifierBase += lineBase(lines.at(i)); });
            qint64 modifierDiscount = 0;
            if (percent) {
                modifierDiscount = hundredthsPercentOf(discount.percent, modifierBase);
            } else {
                // The ratio in whole numbers: only a free dish with priced modifiers puts the sum on them.
                const qint64 divisor = modifierBase + item.menu_price + item.recipe_price;
                modifierDiscount = divisor == 0 ? 0 : qint64(discount.sum) * (modifierBase / divisor);
            }
            modifierNet = modifierBase - modifierDiscount;
            amount = double(modifierNet) + gross;
        }
        qint64 unitAmount = truncated(amount);

        if (!bulk) {
            if (percent) {
                baseAmount += unitAmount;
                discountTotal += double(unitDiscount);
                const qint64 target = hundredthsPercentOf(discount.percent, baseAmount);
                const qint64 gap = truncated(double(target) - discountTotal);
                if (gap >= 1 && unitAmount > unitDiscount) {
                    ++unitDiscount;
                    discountTotal += 1;
                } else if (gap < 0 && unitDiscount > 0) {
                    --unitDiscount;
                    discountTotal -= 1;
                }
            }
        } else {
            // Weighed: the hundredths count and the modifiers stay out.
            unitAmount = truncated(gross);
            unitDiscount = percent ? qint64(discount.percent) * unitAmount / 10000 : qint64(discount.sum);
        }

        if (!newChanges.isEmpty()) {
            linesOf.forEach(item.uuid, [&](qsizetype i) {
                if (!lines.at(i).is_removed)
                    recalculateLine(lines[i], unitAmount, discount, modifierNet);
            });
        }

        const qint64 net = unitAmount - unitDiscount;
        item.set_discount_amount(kopecks(unitDiscount));
        item.set_discount_id(discount.discount_id);
        item.set_updated_at(now);
        item.set_price(linePrice(double(net), item.quantity));
        item.set_total(kopecks(qMax<qint64>(0, net)));
        if (percent) {
            item.set_discount_base_percent(discount.percent);
            item.set_discount_base_sum(0);
        } else {
            item.set_discount_base_sum(kopecks(unitDiscount));
            item.set_discount_base_percent(0);
        }
        answer.items.append(item);
    }
    return answer;
}

QList<ReceiptItemRecipeChange> DiscountReceiptItem::calculateDiscountForRecipe(QList<ReceiptItemRecipeChange> changes,
                                                                               const QString &uuid,
                                                                               qint64 unitAmount,
                                                                               const MathDiscount &discount,
                                                                               qint64 modifierBase) const
{
    for (ReceiptItemRecipeChange &line : changes) {
        if (!line.is_removed && line.receipt_item_uuid == uuid)
            recalculateLine(line, unitAmount, discount, modifierBase);
    }
    return changes;
}

void DiscountReceiptItem::recalculateLine(ReceiptItemRecipeChange &line, qint64 unitAmount,
                                          const MathDiscount &discount, qint64 modifierBase) const
{
    // The line's part of the modifiers' discount, in proportion to its base.
    const double base = double(lineBase(line));
    qint64 lineDiscount = 0;
    if (modifierBase != 0 && unitAmount != 0) {
        if (discount.isPercent()) {
            const qint64 modifiersDiscount = hundredthsPercentOf(discount.percent, modifierBase);
            lineDiscount = share(double(modifiersDiscount), base, double(modifierBase));
        } else {
            // (modifiers / unit) of the sum, times (line / modifiers).
            lineDiscount = share(double(discount.sum), base, double(unitAmount));
        }
    }
    const qint64 total = qint64(line.total) + line.discount_amount - lineDiscount;
    line.set_discount_amount(kopecks(lineDiscount));
    line.set_total(kopecks(total));
    line.set_price(kopecks(perUnit(double(total), line.quantity)));
}

qint64 DiscountReceiptItem::calculateBasePriceSumRecipe(const QList<ReceiptItemRecipeChange> &changes,
                                                        const QString &uuid)
{
    qint64 sum = 0;
    for (const ReceiptItemRecipeChange &line : changes) {
        if (line.receipt_item_uuid == uuid)
            sum += lineBase(line);
    }
    return sum;
}

qint64 DiscountReceiptItem::selectSumPriceForExistItem(const QString &uuid,
                                                       const QList<ReceiptItemRecipeChange> &changes)
{
    return calculateBasePriceSumRecipe(changes, uuid);
}
