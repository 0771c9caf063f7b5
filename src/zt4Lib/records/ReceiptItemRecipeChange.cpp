#include "ReceiptItemRecipeChange.h"

bool ReceiptItemRecipeChange::isValid() const
{
    return !uuid.isEmpty();
}
