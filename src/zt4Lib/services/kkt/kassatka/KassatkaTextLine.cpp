#include "KassatkaTextLine.h"

namespace Kassatka {

TextLine::TextLine(bool narrow, bool secondFlag)
    : m_width(narrow ? 32 : 64)
    , m_text(m_width, QLatin1Char(' '))
    , m_narrow(narrow)
    , m_secondFlag(secondFlag)
{
}

TextLine &TextLine::insert(int position, const QString &text)
{
    for (int k = 0; k < text.size() && position + k < m_width; ++k) {
        if (position + k >= 0)
            m_text[position + k] = text.at(k);
    }
    return *this;
}

TextLine &TextLine::insert(const QString &text, Aligment aligment)
{
    if (text.isEmpty())
        return *this;
    const int length = int(text.size());
    int start = 0;
    if (aligment == Right)
        start = m_width - length;
    else if (aligment == Center)
        start = m_width / 2 - length / 2;
    return insert(start, text);
}

TextLine &TextLine::insert(double value, Aligment aligment)
{
    return insert(QString::number(value, 'g', 6), aligment);
}

TextLine &TextLine::insert(int value, Aligment aligment)
{
    return insert(QString::number(value), aligment);
}

TextLine &TextLine::font(int font)
{
    m_font = font;
    return *this;
}

TextLine &TextLine::fill(char character)
{
    m_text.fill(QChar(uchar(character)));
    return *this;
}

} // namespace Kassatka
