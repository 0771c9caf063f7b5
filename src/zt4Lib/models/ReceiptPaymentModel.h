#pragma once

#include "core/Futures.h"
#include "records/ReceiptPayment.h"

#include <QList>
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
    // Insert-or-replace by uuid, a list in one statement; modelReset() follows
    // a successful write. An empty list writes nothing and signals at once.
    VoidFuture insert(const ReceiptPayment &payment);
    VoidFuture insert(const QList<ReceiptPayment> &list);
    // Deletes the payments whose receipt no longer exists; a payment lives as
    // long as its receipt, so the age is not used.
    VoidFuture removeOldEntity(int dayOld);
};
