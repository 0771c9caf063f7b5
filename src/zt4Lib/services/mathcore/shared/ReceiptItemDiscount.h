#pragma once

#include "MathDiscount.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"

#include <QList>

// What a recalculation pass answers: the items and modifier lines to store,
// recalculated or handed back unchanged, and the discount it applied.
struct ReceiptItemDiscount
{
    QList<ReceiptItem> items;
    QList<ReceiptItemRecipeChange> changes;
    // Empty (found false) when the pass applied none.
    MathDiscount discount;
};

Q_DECLARE_METATYPE(ReceiptItemDiscount)
