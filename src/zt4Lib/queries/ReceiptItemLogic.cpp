#include "ReceiptItemLogic.h"

ReceiptItemLogic::ReceiptItemLogic(const QString &itemUuid)
    : m_itemUuid(itemUuid)
{
}
