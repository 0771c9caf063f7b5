#pragma once

#include "SyncEntityV2.h"

// One payment of a receipt by one payment type.
class ReceiptPayment : public SyncEntityV2
{
    Q_GADGET
    ZT_PROPERTY_RECORD("receipt_payment")

    ZT_COLUMN(int, id)
    ZT_COLUMN(int, payment_type_id)
    ZT_COLUMN(QString, receipt_uuid)
    // The acquiring operation's identifier; a refund of the payment needs it.
    ZT_COLUMN(QString, system_uuid)
    ZT_VALUE_COLUMN(int, amount)
    ZT_COLUMN(int, created_by)
    ZT_BASE_COLUMN(created_at)
    ZT_BASE_COLUMN(updated_at)
    ZT_COLUMN(qint64, deleted_at)
    // The terminal that took the payment.
    ZT_COLUMN(QString, terminal_uuid)

public:
    bool isValid() const override;
};

Q_DECLARE_METATYPE(ReceiptPayment)
