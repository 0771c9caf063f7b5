#pragma once

namespace Printing {

// One element of a printable document; its kind tells the printers how to
// read it.
class Primitive
{
public:
    enum Kind : int {
        TextKind = 0,
        LineKind = 1,
        TableKind = 2,
        ImageKind = 3,
    };

    explicit Primitive(int type)
        : type(type)
    {
    }
    virtual ~Primitive() = default;

    const int type;

protected:
    Primitive(const Primitive &) = default;
};

} // namespace Printing
