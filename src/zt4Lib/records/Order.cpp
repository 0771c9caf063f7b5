#include "Order.h"

bool Order::isValid() const
{
    return !uuid.isEmpty();
}
