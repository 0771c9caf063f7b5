#pragma once

#include "SyncEntityV2.h"

// The dishes of an order settled under one legal entity and one taxation
// system; a return of goods is a receipt of its own.
class Receipt : public SyncEntityV2
{
    Q_GADGET
    ZT_PROPERTY_RECORD("receipt")

    ZT_COLUMN(int, id)
    ZT_COLUMN(int, legal_entity_id)
    ZT_COLUMN(QString, taxation)
    ZT_COLUMN(QString, shift_uuid)
    ZT_COLUMN(QString, order_uuid)
    ZT_VALUE_COLUMN(int, total_amount)
    ZT_VALUE_COLUMN(int, reset_amount)
    ZT_VALUE_COLUMN(int, discount_base_sum)
    ZT_VALUE_COLUMN(int, discount_base_percent)
    ZT_VALUE_COLUMN(int, discount_amount)
    ZT_COLUMN(int, discount_id)
    ZT_COLUMN(QString, type)
    ZT_COLUMN(bool, is_paid)
    ZT_COLUMN(bool, is_fiscal)
    ZT_COLUMN(bool, is_printed)
    ZT_COLUMN(bool, waiting_correction)
    ZT_COLUMN(int, created_by)
    ZT_BASE_COLUMN(created_at)
    ZT_COLUMN(qint64, closed_at)
    ZT_BASE_COLUMN(updated_at)
    ZT_COLUMN(qint64, deleted_at)

public:
    static inline const QString TYPE_FULL = QStringLiteral("full");
    static inline const QString TYPE_RETURN = QStringLiteral("return");

    bool isValid() const override;
};

Q_DECLARE_METATYPE(Receipt)
