#pragma once

#include <QString>

// Query object about one receipt item.
// A value that holds only its key.
class ReceiptItemLogic
{
public:
    explicit ReceiptItemLogic(const QString &itemUuid);

    QString itemUuid() const { return m_itemUuid; }

private:
    QString m_itemUuid;
};
