#pragma once

#include "Primitive.h"

#include <QString>

namespace Printing {

// A line of text; the register prints doubleWidth as bold and doubleHeight as large.
class Text : public Primitive
{
public:
    explicit Text(const QString &text, Qt::Alignment alignment = Qt::AlignLeft, bool doubleWidth = false, bool doubleHeight = false)
        : Primitive(TextKind)
        , text(text)
        , alignment(alignment)
        , doubleWidth(doubleWidth)
        , doubleHeight(doubleHeight)
    {
    }

    QString text;
    Qt::Alignment alignment;
    bool doubleWidth;
    bool doubleHeight;
};

} // namespace Printing
