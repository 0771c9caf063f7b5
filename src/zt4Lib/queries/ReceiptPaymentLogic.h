#pragma once

#include <QString>

// Query object about one payment of a receipt.
// A value that holds only its key.
class ReceiptPaymentLogic
{
public:
    explicit ReceiptPaymentLogic(const QString &paymentUuid);

    QString paymentUuid() const { return m_paymentUuid; }

private:
    QString m_paymentUuid;
};
