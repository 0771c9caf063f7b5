#include "DiscountReceipt.h"

#include "ChangeGroupLookup.h"
#include "DiscountArithmetic.h"
#include "RecalculationRows.h"

#include "env/AppEnv.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

using namespace DiscountArithmetic;
using namespace RecalculationRows;

namespace {

double grossOf(const ReceiptItem &item)
{
    return (double(item.menu_price) + item.recipe_price) * item.quantity;
}

// The base price of a line for its item: per unit of the dish in a "change" group.
double linePrice(const ReceiptItemRecipeChange &line, const ReceiptItem &item, ChangeGroupLookup &groups)
{
    if (groups.isChange(line.recipe_change_to_id))
        return double(truncated(double(line.base_price) * item.quantity));
    return double(line.base_price);
}

// A running modifier sum with one more live line, cut to whole kopecks.
qint64 addUndiscounted(qint64 sum, const ReceiptItemRecipeChange &line, const ReceiptItem &item,
                       ChangeGroupLookup &groups)
{
    if (line.deleted_at != 0)
        return sum;
    double price = double(line.base_price) * line.quantity;
    if (groups.isChange(line.recipe_change_to_id))
        price *= item.quantity;
    return truncated(double(sum) + price);
}

void recalculateLine(ReceiptItemRecipeChange &line, const ReceiptItem &item, qint64 unitAmount,
                     const MathDiscount &discount, qint64 modifierAmount, qint64 itemShare, ChangeGroupLookup &groups)
{
    const double undiscounted = linePrice(line, item, groups) * line.quantity - line.discount_amount;
    qint64 receiptDiscount = 0;
    if (modifierAmount != 0 && unitAmount != 0) {
        if (discount.isPercent()) {
            const qint64 modifiersDiscount = hundredthsPercentOf(discount.percent, modifierAmount);
            receiptDiscount = share(double(modifiersDiscount), undiscounted, double(modifierAmount));
        } else {
            // (modifiers / net) of the item's own share, times (line / modifiers): the order's
            // whole sum here would give the lines more than their item and negative prices.
            receiptDiscount = share(double(itemShare), undiscounted, double(unitAmount));
        }
        receiptDiscount = qBound<qint64>(0, receiptDiscount, qMax<qint64>(0, truncated(undiscounted)));
    }
    const qint64 total = truncated(undiscounted - double(receiptDiscount));
    line.set_discount_receipt_amount(kopecks(receiptDiscount));
    line.set_total(kopecks(total));
    line.set_price(kopecks(perUnit(double(total), line.quantity)));
}

} // namespace

DiscountReceipt::DiscountReceipt(AppEnv *env) : m_env(env) {}

MathDiscount DiscountReceipt::checkDiscountOrder(const QList<Receipt> &receipts) const
{
    qint64 sum = 0;
    double percent = 0.0;
    int count = 0;
    for (const Receipt &receipt : receipts) {
        if (receipt.discount_id != 0) {
            const Discount ready = m_env->discountModel.byId(receipt.discount_id);
            if (ready.isValid())
                return MathDiscount::ready(ready);
            continue;
        }
        if (receipt.discount_base_percent != 0) {
            percent += receipt.discount_base_percent;
            ++count;
        }
        if (receipt.discount_base_sum != 0) {
            sum += receipt.discount_base_sum;
            ++count;
        }
    }
    return MathDiscount::free(percent, count, sum);
}

ReceiptItemDiscount DiscountReceipt::calculateTotalDiscountReceipt(const QList<ReceiptItem> &base,
                                                                   const QList<ReceiptItemRecipeChange> &baseChanges,
                                                                   const QList<ReceiptItem> &newItems,
                                                                   const QList<ReceiptItem> &removedItems,
                                                                   const MathDiscount &discount,
                                                                   const QList<ReceiptItemRecipeChange> &newChanges,
                                                                   ReceiptItemDiscount into) const
{
    ReceiptItemDiscount answer = std::move(into);
    answer.items.clear();
    answer.changes.clear();
    answer.discount = discount;
    const QSet<QString> added = uuidsOf(newItems);
    const QSet<QString> removed = uuidsOf(removedItems);
    ChangeGroupLookup groups(m_env);

    // The existing lines by item, gathered once instead of once per item.
    const RowsByUuid baseLinesOf = linesByItem(baseChanges);

    // The working lines: the new ones, then those of the existing items with modifiers.
    QList<ReceiptItemRecipeChange> &lines = answer.changes;
    lines.reserve(newChanges.size() + baseChanges.size());
    lines.append(newChanges);
    double orderAmount = 0.0;
    QList<ReceiptItem> &items = answer.items;
    items.reserve(base.size() + newItems.size());
    // Each working item's modifier sum, by its place in items: looked up by uuid in two passes, a
    // long order's table and keys spread beyond a core's caches and cost each line more than in a
    // short order.
    QList<qint64> modifierAmount;
    modifierAmount.reserve(base.size() + newItems.size());
    for (const ReceiptItem &item : base) {
        if (item.deleted_at != 0 || added.contains(item.uuid) || removed.contains(item.uuid))
            continue;
        double net = grossOf(item) - item.discount_amount;
        if (item.is_recipe_change) {
            qint64 modifiers = 0;
            baseLinesOf.forEach(item.uuid, [&](qsizetype i) {
                lines.append(baseChanges.at(i));
                modifiers += lineBase(baseChanges.at(i));
            });
            net += double(modifiers);
            modifierAmount.append(modifiers);
        } else {
            modifierAmount.append(0);
        }
        orderAmount += net;
        items.append(item);
    }

    const RowsByUuid newLinesOf = linesByItem(newChanges);
    for (const ReceiptItem &item : newItems) {
        double net = grossOf(item) - item.discount_amount;
        if (!newChanges.isEmpty()) {
            qint64 modifiers = 0;
            newLinesOf.forEach(item.uuid, [&](qsizetype i) {
                modifiers = addUndiscounted(modifiers, newChanges.at(i), item, groups);
            });
            net += double(modifiers);
            modifierAmount.append(modifiers);
        } else {
            modifierAmount.append(0);
        }
        orderAmount += net;
        items.append(item);
    }

    const RowsByUuid linesOf = linesByItem(lines);

    const bool percent = discount.isPercent();
    QList<qint64> nets;
    QList<qint64> shares;
    nets.reserve(items.size());
    shares.reserve(items.size());
    qint64 distributed = 0;
    for (qsizetype n = 0; n < items.size(); ++n) {
        const ReceiptItem &item = items.at(n);
        double net = grossOf(item) - item.discount_amount;
        if (item.is_recipe_change)
            net += double(modifierAmount.at(n));
        const qint64 unitNet = truncated(net);
        const qint64 first = percent ? hundredthsPercentOf(discount.percent, unitNet)
                                     : share(double(discount.sum), double(unitNet), orderAmount);
        nets.append(unitNet);
        shares.append(first);
        distributed += first;
    }
    const qint64 target =
        percent ? hundredthsPercentOf(discount.percent, truncated(orderAmount)) : qint64(discount.sum);
    qint64 remainder = target - distributed;

    // One sweep, a kopeck at most per item, the oldest line first (then the
    // smallest uuid): every terminal splits a receipt alike, whatever order
    // it stored or received the lines in. What is left stays undistributed.
    QList<qsizetype> sweep(items.size());
    std::iota(sweep.begin(), sweep.end(), qsizetype(0));
    std::sort(sweep.begin(), sweep.end(), [&items](qsizetype a, qsizetype b) {
        const ReceiptItem &x = items.at(a);
        const ReceiptItem &y = items.at(b);
        return x.created_at != y.created_at ? x.created_at < y.created_at : x.uuid < y.uuid;
    });
    for (const qsizetype n : std::as_const(sweep)) {
        qint64 &itemShare = shares[n];
        if (remainder > 0 && itemShare < nets.at(n)) {
            ++itemShare;
            --remainder;
        } else if (remainder < 0 && itemShare > 0) {
            --itemShare;
            ++remainder;
        }
    }

    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (qsizetype n = 0; n < items.size(); ++n) {
        ReceiptItem &item = items[n];
        const qint64 unitNet = nets.at(n);
        qint64 itemShare = shares.at(n);
        int price = 0;
        if (item.total == 0)
            itemShare = 0;
        else
            price = DiscountArithmetic::linePrice(double(unitNet - itemShare), item.quantity);

        const qint64 modifiers = modifierAmount.at(n);
        linesOf.forEach(item.uuid, [&](qsizetype i) {
            if (!lines.at(i).is_removed)
                recalculateLine(lines[i], item, unitNet, discount, modifiers, itemShare, groups);
        });

        item.set_discount_receipt(kopecks(itemShare));
        item.set_updated_at(now);
        item.set_price(price);
        item.set_total(kopecks(qMax<qint64>(0, unitNet - itemShare)));
    }
    return answer;
}

QList<Receipt> DiscountReceipt::updateDiscount(const QList<Receipt> &receipts, const QList<ReceiptItem> &items) const
{
    qint64 sum = 0;
    double percent = 0.0;
    int percentCount = 0;
    int discountId = 0;
    for (const Receipt &receipt : receipts) {
        sum += receipt.discount_base_sum;
        percent += receipt.discount_base_percent;
        if (receipt.discount_base_percent != 0)
            ++percentCount;
        if (receipt.discount_id != 0)
            discountId = receipt.discount_id;
    }
    QList<Receipt> answer;
    if (sum == 0 && percent == 0)
        return answer;

    QHash<QString, qint64> shares;
    for (const ReceiptItem &item : items) {
        if (item.deleted_at == 0)
            shares[item.receipt_uuid] += item.discount_receipt;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const Receipt &receipt : receipts) {
        const int share = kopecks(shares.value(receipt.uuid));
        if (sum != 0) {
            Receipt copy = receipt;
            copy.set_discount_amount(share);
            copy.set_discount_base_sum(share);
            copy.set_discount_base_percent(0);
            copy.set_discount_id(discountId);
            copy.set_updated_at(now);
            answer.append(copy);
        }
        if (percent != 0) {
            Receipt copy = receipt;
            copy.set_discount_amount(share);
            copy.set_discount_base_percent(percentCount == 0 ? 0 : kopecks(truncated(percent / percentCount)));
            copy.set_discount_base_sum(0);
            copy.set_discount_id(discountId);
            copy.set_updated_at(now);
            answer.append(copy);
        }
    }
    return answer;
}

QPair<QList<ReceiptItemRecipeChange>, qint64>
DiscountReceipt::selectSumPriceForExistItem(const QString &uuid, const QList<ReceiptItemRecipeChange> &changes)
{
    QPair<QList<ReceiptItemRecipeChange>, qint64> answer{{}, 0};
    for (const ReceiptItemRecipeChange &line : changes) {
        if (line.receipt_item_uuid == uuid) {
            answer.first.append(line);
            answer.second += lineBase(line);
        }
    }
    return answer;
}

qint64 DiscountReceipt::calculateBasePriceSumRecipe(const QList<ReceiptItemRecipeChange> &changes,
                                                    const ReceiptItem &item) const
{
    ChangeGroupLookup groups(m_env);
    qint64 sum = 0;
    for (const ReceiptItemRecipeChange &line : changes) {
        if (line.receipt_item_uuid == item.uuid)
            sum = addUndiscounted(sum, line, item, groups);
    }
    return sum;
}

QList<ReceiptItemRecipeChange> DiscountReceipt::calculateDiscountForRecipe(QList<ReceiptItemRecipeChange> changes,
                                                                           const ReceiptItem &item,
                                                                           qint64 unitAmount,
                                                                           const MathDiscount &discount,
                                                                           qint64 modifierAmount,
                                                                           qint64 itemShare) const
{
    ChangeGroupLookup groups(m_env);
    for (ReceiptItemRecipeChange &line : changes) {
        if (!line.is_removed && line.receipt_item_uuid == item.uuid)
            recalculateLine(line, item, unitAmount, discount, modifierAmount, itemShare, groups);
    }
    return changes;
}

QList<int> DiscountReceipt::selectOnlyOneList() const
{
    QList<int> ids;
    const RecipeChangeModel &model = m_env->recipeChangeModel;
    for (int row = 0; row < model.rowCount(); ++row) {
        const RecipeChange group = model.at(row);
        if (group.type == QStringLiteral("change"))
            ids.append(group.id);
    }
    return ids;
}
