#pragma once

#include "core/Futures.h"

#include <QObject>

// Write side of the `receipt_payment` table; keeps no rows, views query again on modelReset().
class ReceiptPaymentModel : public QObject
{
    Q_OBJECT
public:
    explicit ReceiptPaymentModel(QObject *parent = nullptr);

Q_SIGNALS:
    void modelReset();

public Q_SLOTS:
    // Deletes the payments whose receipt no longer exists; a payment lives as
    // long as its receipt, so the age is not used.
    VoidFuture removeOldEntity(int dayOld);
};
