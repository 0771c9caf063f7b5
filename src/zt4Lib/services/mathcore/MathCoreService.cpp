#include "MathCoreService.h"

#include "core/Logger.h"
#include "core/Money.h"
#include "env/AppEnv.h"
#include "services/mathcore/shared/DiscountArithmetic.h"
#include "services/mathcore/shared/DiscountReceipt.h"
#include "services/mathcore/shared/DiscountReceiptItem.h"
#include "services/mathcore/shared/RecalculationRows.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

using namespace DiscountArithmetic;
using RecalculationRows::RowsByUuid;

namespace {

ReceiptItemDiscount unchanged(const QList<ReceiptItem> &items, const QList<ReceiptItemRecipeChange> &changes)
{
    ReceiptItemDiscount answer;
    answer.items = items;
    answer.changes = changes;
    return answer;
}

bool earns(const Discount &discount)
{
    return discount.isValid() && discount.is_active;
}

// The rows move into the kept list's block; the caller's block stays with
// the caller's list, now empty.
template <typename Row>
void refill(QList<Row> &kept, QList<Row> &rows)
{
    kept.clear();
    kept.append(std::move(rows));
    if (rows.isDetached())
        rows.clear();
    else
        rows = QList<Row>();
}

} // namespace

MathCoreService::MathCoreService(AppEnv *env, QObject *parent) : IService(parent), m_env(env) {}

void MathCoreService::initBaseList(QList<Receipt> &receipts, QList<ReceiptItem> &items,
                                   QList<ReceiptItemRecipeChange> &changes)
{
    refill(m_receipts, receipts);
    refill(m_items, items);
    refill(m_changes, changes);
}

ReceiptItemDiscount MathCoreService::calculateReceiptItem(const QList<ReceiptItem> &items, const QString &action,
                                                          int menuId, int recipeId,
                                                          QList<ReceiptItemRecipeChange> changes)
{
    ZT_SCOPE("MathCoreService::calculateReceiptItem");
    const Menu menu = m_env->menuModel.byId(menuId);
    // A weighed dish gets its discount when it is weighed, not when it is added.
    if (action == CREATE_ITEM && menu.is_bulk)
        return unchanged(items, changes);
    if (!items.isEmpty() && (items.first().is_recipe_change || !items.first().markcode.isEmpty()))
        return unchanged(items, changes);

    const bool down = action == DOWN_ITEM;
    const DiscountReceiptItem calculator(m_env);
    const MathDiscount discount =
        calculator.checkDiscountReceiptItem(m_items, down ? items : QList<ReceiptItem>(), menuId, recipeId);
    if (!discount.found)
        return down ? ReceiptItemDiscount() : unchanged(items, changes);

    m_itemAnswer =
        down ? calculator.calculateTotalItem(m_items, m_changes, {}, items, discount, menuId, recipeId, {},
                                             std::move(m_itemAnswer))
             : calculator.calculateTotalItem(m_items, m_changes, items, {}, discount, menuId, recipeId, changes,
                                             std::move(m_itemAnswer));
    updateBase(m_itemAnswer);
    return m_itemAnswer;
}

ReceiptItemDiscount MathCoreService::calculateReceipt(const QList<ReceiptItem> &items, const QString &action,
                                                      QList<ReceiptItemRecipeChange> changes)
{
    ZT_SCOPE("MathCoreService::calculateReceipt");
    const bool down = action == DOWN_ITEM;
    const DiscountReceipt calculator(m_env);
    const MathDiscount discount = calculator.checkDiscountOrder(m_receipts);
    if (!discount.found)
        return down ? ReceiptItemDiscount() : unchanged(items, changes);

    m_receiptAnswer =
        down ? calculator.calculateTotalDiscountReceipt(m_items, m_changes, {}, items, discount, {},
                                                        std::move(m_receiptAnswer))
             : calculator.calculateTotalDiscountReceipt(m_items, m_changes, items, {}, discount, changes,
                                                        std::move(m_receiptAnswer));
    updateBase(m_receiptAnswer);
    return m_receiptAnswer;
}

QList<Receipt> MathCoreService::updatedListReceipt()
{
    ZT_SCOPE("MathCoreService::updatedListReceipt");
    return DiscountReceipt(m_env).updateDiscount(m_receipts, m_items);
}

void MathCoreService::updateBase(const ReceiptItemDiscount &result)
{
    // Indexed by uuid: a whole order of items is merged in one walk.
    const RowsByUuid positions(m_items, [](const ReceiptItem &item) -> const QString & { return item.uuid; });

    // Items the base lacks, in the order they reach the front (the latest first).
    QList<ReceiptItem> front;
    QHash<QString, qsizetype> frontPosition;
    for (const ReceiptItem &item : result.items) {
        if (positions.contains(item.uuid)) {
            positions.forEach(item.uuid, [&](qsizetype i) { m_items[i] = item; });
            continue;
        }
        const auto added = frontPosition.constFind(item.uuid);
        if (added != frontPosition.cend()) {
            front[*added] = item;
            continue;
        }
        frontPosition.insert(item.uuid, front.size());
        front.append(item);
    }
    if (front.isEmpty())
        return;
    // The latest lands first. The rows shift back within the kept block
    // rather than the list growing at its front: a list prepends into room
    // before its first row, which the next base would not leave, and so
    // would move to a new block every few recalculations.
    const qsizetype existing = m_items.size();
    m_items.resize(existing + front.size());
    std::move_backward(m_items.begin(), m_items.begin() + existing, m_items.end());
    std::move(front.rbegin(), front.rend(), m_items.begin());
}

int MathCoreService::calculateBonusesForClient(const Discount &discount, const DiscountStep &step, int amount) const
{
    if (!earns(discount))
        return 0;
    qint64 earned = 0;
    if (discount.percent != 0) {
        const int percent = discount.is_steps && step.isValid() ? step.percent : discount.percent;
        earned = Money::integerDiscount(percent / 100.0, amount);
    }
    return kopecks(earned + discount.sum);
}

QList<ReceiptItem> MathCoreService::accureReplenishmentBonus(QList<ReceiptItem> items, const Discount &discount,
                                                             const DiscountStep &step, bool raise) const
{
    qint64 amount = 0;
    for (const ReceiptItem &item : std::as_const(items))
        amount += item.total;
    const qint64 cap = calculateBonusesForClient(discount, step, kopecks(amount));
    if (!earns(discount) || items.isEmpty())
        return items;

    const int percent = discount.is_steps && step.isValid() ? step.percent : discount.percent;
    // Per item the whole percent; the cap keeps the hundredths.
    const int wholePercent = percent / 100;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const int sign = raise ? 1 : -1;
    qint64 given = 0;
    for (ReceiptItem &item : items) {
        if (percent != 0) {
            const qint64 bonus = qMin(Money::integerDiscount(wholePercent, item.total), cap - given);
            given += bonus;
            item.set_replenishment_bonus(kopecks(item.replenishment_bonus + sign * bonus));
        }
        item.set_updated_at(now);
    }
    // The fixed sum is earned once by the payment, within what is left of the cap.
    if (discount.sum != 0) {
        const qint64 fixed = std::clamp<qint64>(discount.sum, 0, qMax<qint64>(0, cap - given));
        ReceiptItem &first = items.first();
        first.set_replenishment_bonus(kopecks(first.replenishment_bonus + sign * fixed));
    }
    return items;
}

QList<ReceiptItem> MathCoreService::accureExpenseBonus(QList<ReceiptItem> items, int amount, bool raise) const
{
    if (items.isEmpty())
        return items;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    qint64 totals = 0;
    for (const ReceiptItem &item : std::as_const(items))
        totals += item.total;

    const int sign = raise ? 1 : -1;
    qint64 distributed = 0;
    for (qsizetype n = 0; n < items.size(); ++n) {
        ReceiptItem &item = items[n];
        qint64 take = amount - distributed;
        if (n + 1 < items.size()) {
            // Rounded halves could hand out more than the amount before the last item.
            const qint64 proportional = roundedQuotient(qint64(item.total) * amount, totals);
            take = amount >= 0 ? std::clamp<qint64>(proportional, 0, take) : std::clamp<qint64>(proportional, take, 0);
        }
        distributed += take;
        item.set_expense_bonus(kopecks(item.expense_bonus + sign * take));
        // Only what this call takes moves the price and the total; neither goes below 0.
        const qint64 perUnit = item.quantity == 0 ? 0 : rounded(double(take) / item.quantity);
        item.set_price(kopecks(qMax<qint64>(0, item.price - sign * perUnit)));
        item.set_total(kopecks(qMax<qint64>(0, item.total - sign * take)));
        item.set_updated_at(now);
    }
    return items;
}

int MathCoreService::sumReplenishmentBonuses(const QList<ReceiptItem> &items) const
{
    qint64 sum = 0;
    for (const ReceiptItem &item : items)
        sum += item.replenishment_bonus;
    return kopecks(sum);
}

int MathCoreService::sumExpenseBonuses(const QList<ReceiptItem> &items) const
{
    qint64 sum = 0;
    for (const ReceiptItem &item : items)
        sum += item.expense_bonus;
    return kopecks(sum);
}
