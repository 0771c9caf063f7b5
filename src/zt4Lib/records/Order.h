#pragma once

#include "SyncEntityV2.h"

// One order of a hall table, a delivery or a quick sale, opened within a shift.
class Order : public SyncEntityV2
{
    Q_GADGET
    // A terminal that never heard of a print sends no printed number, so its row erases none.
    Q_CLASSINFO("absentWhenZero", "printed_number")
    ZT_PROPERTY_RECORD("order")

    ZT_COLUMN(int, id)
    ZT_COLUMN(int, table_id)
    ZT_COLUMN(QString, shift_uuid)
    ZT_COLUMN(QString, client_uuid)
    ZT_COLUMN(int, number)
    ZT_COLUMN(qint64, closed_at)
    ZT_COLUMN(qint64, deleted_at)
    ZT_COLUMN(int, created_by)
    ZT_COLUMN(QString, comment)
    ZT_COLUMN(int, number_guests)
    ZT_COLUMN(bool, is_paid)
    ZT_COLUMN(bool, is_closed)
    ZT_COLUMN(bool, is_shipped)
    ZT_COLUMN(bool, is_delivery)
    ZT_COLUMN(bool, is_printed_predcheck)
    ZT_COLUMN(QString, status)
    ZT_COLUMN(QString, source)
    ZT_COLUMN(QString, source_type)
    // The number its pre-bill or kitchen ticket carried, on whichever terminal: the guest's,
    // which no later write moves (0: nothing printed, or not heard of here).
    ZT_COLUMN(int, printed_number)

public:
    bool isValid() const override;
};

Q_DECLARE_METATYPE(Order)

// The environment announces an order when any column changed: update times
// are whole seconds, and an order paid in the second of its last edit must
// still reach the pages as paid.
inline bool envEqual(const Order &a, const Order &b)
{
    return a.uuid == b.uuid && a.updated_at == b.updated_at && a.toRow() == b.toRow();
}

