#pragma once

#include "MathDiscount.h"
#include "ReceiptItemDiscount.h"

#include <QList>
#include <QString>

class AppEnv;

// The item pass: new units of a dish (one receipt item per unit) receive the
// discount the dish already carries in the order, and the percent discount
// of all its units together stays within a kopeck of the percent of their
// summed amount. Keeps no state; reads dishes and discounts from the loaded
// reference models only, so it is safe on a pool thread.
class DiscountReceiptItem
{
public:
    explicit DiscountReceiptItem(AppEnv *env);

    // The first live unit of the dish (base order) with a ready-made discount
    // the model holds gives that discount; otherwise the free percents (their
    // average over the units, hundredths kept) or the free sums (their total)
    // of the dish's units and of every item of `others`.
    MathDiscount checkDiscountReceiptItem(const QList<ReceiptItem> &base, const QList<ReceiptItem> &others,
                                          int menuId, int recipeId) const;

    // The dish's existing units unchanged, then the new units with their
    // discount, price and total, and the new units' modifier lines. The
    // answer is built in the lists of `into` (their rows are dropped), so a
    // caller that keeps them reuses their blocks.
    ReceiptItemDiscount calculateTotalItem(const QList<ReceiptItem> &base,
                                           const QList<ReceiptItemRecipeChange> &baseChanges,
                                           const QList<ReceiptItem> &newItems, const QList<ReceiptItem> &removedItems,
                                           const MathDiscount &discount, int menuId, int recipeId,
                                           const QList<ReceiptItemRecipeChange> &newChanges,
                                           ReceiptItemDiscount into = {}) const;

    // The lines, with the live lines of the item `uuid` given their share of
    // the discount: unitAmount is the unit's amount, modifierBase the net of
    // its modifiers.
    QList<ReceiptItemRecipeChange> calculateDiscountForRecipe(QList<ReceiptItemRecipeChange> changes,
                                                              const QString &uuid, qint64 unitAmount,
                                                              const MathDiscount &discount,
                                                              qint64 modifierBase) const;

    // The sum of the line bases (total + both discounts) of every line of the
    // item, removed and deleted ones included.
    static qint64 calculateBasePriceSumRecipe(const QList<ReceiptItemRecipeChange> &changes, const QString &uuid);
    static qint64 selectSumPriceForExistItem(const QString &uuid, const QList<ReceiptItemRecipeChange> &changes);

private:
    void recalculateLine(ReceiptItemRecipeChange &line, qint64 unitAmount, const MathDiscount &discount,
                         qint64 modifierBase) const;

    AppEnv *m_env;
};
