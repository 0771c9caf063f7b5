#pragma once

#include <QString>

// Query object about the integrator outbox of one receipt.
// A value that holds only its key.
class DocsInBoxLogic
{
public:
    explicit DocsInBoxLogic(QString receiptUuid);

    QString receiptUuid() const { return m_receiptUuid; }

private:
    QString m_receiptUuid;
};
