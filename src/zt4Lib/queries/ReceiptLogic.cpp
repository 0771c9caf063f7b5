#include "ReceiptLogic.h"

ReceiptLogic::ReceiptLogic(const QString &receiptUuid)
    : m_receiptUuid(receiptUuid)
{
}
