#include "Menu.h"

bool Menu::isValid() const
{
    return !uuid.isEmpty();
}
