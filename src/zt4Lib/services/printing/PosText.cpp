#include "PosText.h"

#include "Text.h"

namespace Printing {

namespace {

PosText::FontSizeType sizeOf(bool bold, bool large)
{
    if (bold && large)
        return PosText::DoubleWidthHeight;
    if (bold)
        return PosText::DoubleWidth;
    if (large)
        return PosText::DoubleHeight;
    return PosText::Normal;
}

} // namespace

PosText::PosText(const QString &text, TextAlign align, FontSizeType fontType, FontStyle style)
    : PosPrimitive(TextType)
    , m_text(text)
    , m_textAlign(align)
    , m_fontType(fontType)
    , m_style(style)
{
}

PosText::PosText(const Text &element)
    : PosText(element.text, static_cast<TextAlign>(placement(element.alignment)), sizeOf(element.doubleWidth, element.doubleHeight))
{
}

} // namespace Printing
