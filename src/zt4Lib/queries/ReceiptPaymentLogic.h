#pragma once

#include "records/ReceiptPayment.h"

#include <QFuture>
#include <QList>
#include <QString>

// Reads the payments of receipts. A value that holds only its key; every call
// runs one SELECT (see QueryAnswers.h for threads and failures).
class ReceiptPaymentLogic
{
public:
    explicit ReceiptPaymentLogic(const QString &paymentUuid);

    QString paymentUuid() const { return m_paymentUuid; }

    // The payment row, soft-deleted or not.
    QFuture<ReceiptPayment> receiptPayment() const;
    // The live payments of a receipt. The key is not used.
    QFuture<QList<ReceiptPayment>> byReceipt(QString receiptUuid) const;
    // Every live payment of every receipt. The key is not used.
    QFuture<QList<ReceiptPayment>> receiptPayments() const;

private:
    QString m_paymentUuid;
};
