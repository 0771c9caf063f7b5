#pragma once

#include "PosPrimitive.h"

namespace Printing {

// One full-width separator line.
class PosLine : public PosPrimitive
{
public:
    PosLine()
        : PosPrimitive(LineType)
    {
    }
};

} // namespace Printing
