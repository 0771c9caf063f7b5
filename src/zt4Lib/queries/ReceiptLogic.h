#pragma once

#include <QString>

// Query object about one receipt.
// A value that holds only its key.
class ReceiptLogic
{
public:
    explicit ReceiptLogic(const QString &receiptUuid);

    QString receiptUuid() const { return m_receiptUuid; }

private:
    QString m_receiptUuid;
};
