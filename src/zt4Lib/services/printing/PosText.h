#pragma once

#include "PosPrimitive.h"

#include <QString>

namespace Printing {

class Text;

// One line of text; it is encoded to the printer's code page when printed.
class PosText : public PosPrimitive
{
public:
    enum TextAlign : int { Left = 0, Center = 1, Right = 2 };
    enum FontSizeType : int { Normal = 0, DoubleWidth = 1, DoubleHeight = 2, DoubleWidthHeight = 3 };
    enum FontStyle : int { NormalStyle = 0, DoubleStrike = 1 };
    enum FontWeight : int { DefaultWeight = 0 };

    PosText(const QString &text, TextAlign align = Left, FontSizeType fontType = Normal, FontStyle style = NormalStyle);
    // Bold widens the characters; only an exact AlignCenter (0x84) centres.
    explicit PosText(const Text &element);

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    int fontSize() const { return m_fontSize; }
    void setFontSize(int size) { m_fontSize = size; }
    TextAlign textAlign() const { return m_textAlign; }
    void setTextAlign(TextAlign align) { m_textAlign = align; }
    FontSizeType fontType() const { return m_fontType; }
    void setFontType(FontSizeType type) { m_fontType = type; }
    FontStyle style() const { return m_style; }
    void setStyle(const FontStyle &style) { m_style = style; }
    int fontBright() const { return m_fontBright; }
    void setFontBright(int bright) { m_fontBright = bright; }
    FontWeight fontWeight() const { return m_fontWeight; }
    void setFontWeight(FontWeight weight) { m_fontWeight = weight; }

private:
    QString m_text;
    int m_fontSize = 1;
    TextAlign m_textAlign = Left;
    FontSizeType m_fontType = Normal;
    FontStyle m_style = NormalStyle;
    int m_fontBright = 1;
    FontWeight m_fontWeight = DefaultWeight;
};

} // namespace Printing
