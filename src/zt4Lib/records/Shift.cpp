#include "Shift.h"

bool Shift::isValid() const
{
    return !uuid.isEmpty();
}

bool Shift::isOpened() const
{
    return closed_at == 0 && created_at != 0;
}
