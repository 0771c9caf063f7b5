#pragma once

#include "Primitive.h"

namespace Printing {

// A separator rule across the paper.
class Line : public Primitive
{
public:
    Line()
        : Primitive(LineKind)
    {
    }
};

} // namespace Printing
