#pragma once

#include "StatusWords.h"
#include "SyncEntityV2.h"

// One line of a receipt: a dish with its prices, discounts, bonuses, kitchen
// state and marking code with the states of its checks; in a return receipt,
// the line that returns a sold one. Status fields take the words of
// StatusWords.h.
class ReceiptItem : public SyncEntityV2
{
    Q_GADGET
    ZT_PROPERTY_RECORD("receipt_item")

    ZT_COLUMN(int, id)
    ZT_COLUMN(QString, receipt_uuid)
    ZT_COLUMN(int, menu_id)
    ZT_COLUMN(QString, nomenclature_uuid)
    ZT_VALUE_COLUMN(int, menu_price)
    ZT_VALUE_COLUMN(int, price)
    ZT_COLUMN(int, discount_id)
    ZT_VALUE_COLUMN(int, discount_amount)
    ZT_VALUE_COLUMN(int, discount_receipt)
    ZT_COLUMN(double, quantity)
    ZT_VALUE_COLUMN(int, expense_bonus)
    ZT_VALUE_COLUMN(int, total)
    ZT_VALUE_COLUMN(int, replenishment_bonus)
    ZT_VALUE_COLUMN(int, created_by)
    ZT_VALUE_COLUMN(int, discount_base_sum)
    ZT_COLUMN(double, discount_base_percent)
    ZT_COLUMN(bool, in_work)
    ZT_COLUMN(bool, is_recipe_change)
    ZT_COLUMN(int, recipe_id)
    ZT_VALUE_COLUMN(int, recipe_price)
    ZT_COLUMN(QString, status)
    ZT_COLUMN(QString, return_uuid)
    ZT_COLUMN(QString, markcode)
    ZT_COLUMN(QString, rr_status)
    ZT_COLUMN(QString, rr_description)
    ZT_COLUMN(QString, lmchz_status)
    ZT_COLUMN(QString, lmchz_description)
    ZT_COLUMN(QString, oism_status)
    ZT_COLUMN(QString, oism_description)
    ZT_COLUMN(QString, egais_status)
    ZT_COLUMN(QString, egais_description)
    ZT_COLUMN(QString, comment)
    ZT_COLUMN(QString, deleted_reason)
    ZT_COLUMN(bool, is_writeoff)
    ZT_BASE_COLUMN(created_at)
    ZT_BASE_COLUMN(updated_at)
    ZT_COLUMN(qint64, deleted_at)

public:
    bool isValid() const override;
};

Q_DECLARE_METATYPE(ReceiptItem)
