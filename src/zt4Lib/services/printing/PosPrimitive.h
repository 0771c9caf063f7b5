#pragma once

#include <Qt>

namespace Printing {

// One element of a document laid out for an ESC/POS printer in text mode.
// The printer turns each kind into bytes; the primitives carry none.
class PosPrimitive
{
public:
    enum Type : int {
        TextType = 1,
        LineType = 2,
        PictureType = 5,
        CommandType = 6,
    };

    explicit PosPrimitive(int type)
        : type(type)
    {
    }
    virtual ~PosPrimitive() = default;

    // 0 left, 1 centre, 2 right: only exact AlignRight (2) and AlignCenter
    // (0x84) count; AlignHCenter alone stays left.
    static int placement(Qt::Alignment alignment)
    {
        const int value = static_cast<int>(alignment);
        if (value == Qt::AlignRight)
            return 2;
        if (value == Qt::AlignCenter)
            return 1;
        return 0;
    }

    const int type;

protected:
    PosPrimitive(const PosPrimitive &) = default;
};

} // namespace Printing
