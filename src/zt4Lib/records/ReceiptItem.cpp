#include "ReceiptItem.h"

bool ReceiptItem::isValid() const
{
    return !uuid.isEmpty();
}
