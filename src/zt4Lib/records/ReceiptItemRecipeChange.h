#pragma once

#include "SyncEntityV2.h"

// One modifier applied to a receipt item: an ingredient added or removed,
// with its own price, quantity and discounts.
class ReceiptItemRecipeChange : public SyncEntityV2
{
    Q_GADGET
    ZT_PROPERTY_RECORD("receipt_item_recipe_change")

    ZT_COLUMN(int, id)
    ZT_COLUMN(QString, receipt_item_uuid)
    ZT_VALUE_COLUMN(int, base_price)
    ZT_VALUE_COLUMN(int, price)
    ZT_VALUE_COLUMN(int, discount_amount)
    ZT_VALUE_COLUMN(int, total)
    ZT_COLUMN(int, recipe_change_to_id)
    ZT_VALUE_COLUMN(int, discount_receipt_amount)
    ZT_COLUMN(double, step_quantity)
    ZT_COLUMN(double, quantity)
    ZT_COLUMN(bool, is_removed)
    ZT_COLUMN(QString, removed_nomenclature_uuid)
    ZT_COLUMN(QString, removed_nomenclature_recipe_uuid)
    ZT_BASE_COLUMN(created_at)
    ZT_BASE_COLUMN(updated_at)
    ZT_COLUMN(qint64, deleted_at)

public:
    bool isValid() const override;
};

Q_DECLARE_METATYPE(ReceiptItemRecipeChange)
