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

    // The word of exactly left, right or centre (horizontal and vertical); empty for any other.
    static QString alignmentWord(Qt::Alignment alignment)
    {
        switch (int(alignment)) {
        case int(Qt::AlignLeft):
            return QStringLiteral("left");
        case int(Qt::AlignRight):
            return QStringLiteral("right");
        case int(Qt::AlignCenter):
            return QStringLiteral("center");
        default:
            return QString();
        }
    }

    QString text;
    Qt::Alignment alignment;
    bool doubleWidth;
    bool doubleHeight;
};

} // namespace Printing
