#include "TextLine.h"

namespace Atol {

TextLine::TextLine(bool doubleWidth, bool doubleHeight)
    : m_width(doubleWidth ? 32 : 64)
    , m_line(m_width, QLatin1Char(' '))
    , m_doubleWidth(doubleWidth)
    , m_doubleHeight(doubleHeight)
{
}

TextLine &TextLine::insert(int position, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = position + i;
        if (at < 0)
            continue;
        if (at >= m_width)
            break;
        m_line[at] = text.at(i);
    }
    return *this;
}

TextLine &TextLine::insert(const QString &text, Aligment aligment)
{
    const int length = int(text.size());
    switch (aligment) {
    case Right:
        return insert(m_width - length, text);
    case Center:
        return insert(m_width / 2 - length / 2, text);
    default:
        return insert(0, text);
    }
}

TextLine &TextLine::insert(int value, Aligment aligment)
{
    return insert(QString::number(value), aligment);
}

TextLine &TextLine::insert(double value, Aligment aligment)
{
    return insert(QString::number(value, 'g', 6), aligment);
}

TextLine &TextLine::font(int font)
{
    m_font = font;
    return *this;
}

TextLine &TextLine::fill(char character)
{
    m_line.fill(QLatin1Char(character));
    return *this;
}

QJsonObject TextLine::toJSON() const
{
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("text")},
        {QStringLiteral("text"), m_line},
        {QStringLiteral("wrap"), QStringLiteral("none")},
        {QStringLiteral("doubleWidth"), m_doubleWidth},
        {QStringLiteral("doubleHeight"), m_doubleHeight},
    };
}

} // namespace Atol
