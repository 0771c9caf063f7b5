#include "ReceiptPayment.h"

bool ReceiptPayment::isValid() const
{
    return !uuid.isEmpty();
}
