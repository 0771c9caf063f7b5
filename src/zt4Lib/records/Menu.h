#pragma once

#include "SyncEntityV2.h"

// A dish or product on sale. The back office supplies it; the terminal changes
// only its favourite mark and its stop-list state.
class Menu : public SyncEntityV2
{
    Q_GADGET
    ZT_PROPERTY_RECORD("menu")

    ZT_COLUMN(int, id)
    ZT_COLUMN(int, category_id)
    ZT_COLUMN(int, legal_entity_id)
    ZT_COLUMN(QString, name)
    ZT_COLUMN(QString, vat)
    ZT_COLUMN(QString, taxation)
    ZT_VALUE_COLUMN(int, price)
    ZT_COLUMN(int, min_price)
    ZT_COLUMN(bool, is_bulk)
    ZT_COLUMN(bool, is_active)
    ZT_COLUMN(bool, is_free_price)
    ZT_VALUE_COLUMN(int, sort_position)
    ZT_COLUMN(int, nomenclature_id)
    ZT_COLUMN(int, department_id)
    ZT_COLUMN(QString, image)
    ZT_COLUMN(QString, icon)
    ZT_COLUMN(QString, icon_color)
    ZT_COLUMN(QString, description)
    ZT_COLUMN(QString, compound)
    ZT_COLUMN(QString, allergens)
    ZT_COLUMN(double, carbohydrate)
    ZT_COLUMN(double, fat)
    ZT_COLUMN(double, protein)
    ZT_COLUMN(double, kilocalories)
    ZT_COLUMN(QString, measurement)
    ZT_COLUMN(int, measurement_code)
    ZT_COLUMN(int, kkt_payment_object_id)
    ZT_COLUMN(qint64, deleted_at)
    ZT_COLUMN(bool, is_favorite)
    ZT_COLUMN(int, favorite_by)
    ZT_COLUMN(qint64, favorite_at)
    ZT_COLUMN(bool, is_stopped)
    ZT_COLUMN(int, stopped_by)
    ZT_COLUMN(qint64, stopped_at)
    ZT_COLUMN(QString, stopped_comment)
    // Carried so that the whole-row write of a favourite or stop-list change
    // keeps the dish asking for its modifiers; last, so the numbers of the
    // properties above stay as they are.
    ZT_COLUMN(bool, is_mod)

public:
    bool isValid() const override;
};

Q_DECLARE_METATYPE(Menu)
