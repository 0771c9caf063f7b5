#include "Receipt.h"

bool Receipt::isValid() const
{
    return !uuid.isEmpty();
}
