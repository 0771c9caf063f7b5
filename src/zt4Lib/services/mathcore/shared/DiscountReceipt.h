#pragma once

#include "MathDiscount.h"
#include "ReceiptItemDiscount.h"

#include "records/Receipt.h"

#include <QList>
#include <QPair>
#include <QString>

class AppEnv;

// The receipt pass: a discount that lies on the whole order (a ready-made
// one on a receipt, or the receipts' free percents or sums) spread over
// every live item of every receipt of the order, then summed back into the
// receipts. Keeps no state; reads discounts and modifiers from the loaded
// reference models only, so it is safe on a pool thread.
class DiscountReceipt
{
public:
    explicit DiscountReceipt(AppEnv *env);

    // The first receipt whose ready-made discount the model holds gives it;
    // otherwise the receipts' free percents (averaged over every non-zero
    // base percent and base sum) or their free sums (added up).
    MathDiscount checkDiscountOrder(const QList<Receipt> &receipts) const;

    // Every live item of the order with its share in discount_receipt, price
    // and total, and the modifier lines of the new and the existing items.
    // The answer is built in the lists of `into` (their rows are dropped), so
    // a caller that keeps them reuses their blocks.
    ReceiptItemDiscount calculateTotalDiscountReceipt(const QList<ReceiptItem> &base,
                                                      const QList<ReceiptItemRecipeChange> &baseChanges,
                                                      const QList<ReceiptItem> &newItems,
                                                      const QList<ReceiptItem> &removedItems,
                                                      const MathDiscount &discount,
                                                      const QList<ReceiptItemRecipeChange> &newChanges,
                                                      ReceiptItemDiscount into = {}) const;

    // The receipts to store with the items' shares summed into them; none
    // when no receipt carries a free sum or percent.
    QList<Receipt> updateDiscount(const QList<Receipt> &receipts, const QList<ReceiptItem> &items) const;

    // The item's lines (all of them) and the sum of their line bases.
    static QPair<QList<ReceiptItemRecipeChange>, qint64>
    selectSumPriceForExistItem(const QString &uuid, const QList<ReceiptItemRecipeChange> &changes);
    // The undiscounted sum of the item's live lines; a line of a "change"
    // group counts once per unit of the dish.
    qint64 calculateBasePriceSumRecipe(const QList<ReceiptItemRecipeChange> &changes, const ReceiptItem &item) const;
    // The lines, with the item's lines given their part of the item's share
    // (itemShare) of the order discount: unitAmount is the item's net,
    // modifierAmount its modifiers'.
    QList<ReceiptItemRecipeChange> calculateDiscountForRecipe(QList<ReceiptItemRecipeChange> changes,
                                                              const ReceiptItem &item, qint64 unitAmount,
                                                              const MathDiscount &discount,
                                                              qint64 modifierAmount, qint64 itemShare) const;
    // The ids of the modifier groups of type "change", in model order.
    QList<int> selectOnlyOneList() const;

private:
    AppEnv *m_env;
};
