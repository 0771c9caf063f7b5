#include "TextBlock.h"

#include "services/printing/Text.h"

namespace Atol {

TextBlock::TextBlock(bool doubleWidth, bool doubleHeight)
    : m_doubleWidth(doubleWidth)
    , m_doubleHeight(doubleHeight)
{
}

TextBlock::TextBlock(const Printing::Text &text)
    : m_aligment(text.alignment)
    , m_text(text.text)
    , m_doubleWidth(text.doubleWidth)
    , m_doubleHeight(text.doubleHeight)
{
}

TextBlock &TextBlock::insert(const QString &text)
{
    m_text.append(text);
    return *this;
}

TextBlock &TextBlock::insert(int position, const QString &text)
{
    if (position < 0)
        position = 0;
    if (position > m_text.size())
        m_text.append(QString(position - m_text.size(), QLatin1Char(' ')));
    m_text.insert(position, text);
    return *this;
}

TextBlock &TextBlock::insert(int value)
{
    return insert(QString::number(value));
}

TextBlock &TextBlock::insert(double value)
{
    return insert(QString::number(value, 'g', 6));
}

TextBlock &TextBlock::fill(char character, int count)
{
    if (count > 0)
        m_text.append(QString(count, QLatin1Char(character)));
    return *this;
}

TextBlock &TextBlock::aligment(Qt::Alignment aligment)
{
    m_aligment = aligment;
    return *this;
}

TextBlock &TextBlock::wrap(WrapMode mode)
{
    m_wrap = mode;
    return *this;
}

TextBlock &TextBlock::font(int font)
{
    m_font = font;
    return *this;
}

QString TextBlock::alignmentName(Qt::Alignment aligment)
{
    return Printing::Text::alignmentWord(aligment);
}

QJsonObject TextBlock::toJSON() const
{
    static const char *const wraps[] = {"none", "chars", "words"};
    const QString wrapName = m_wrap >= None && m_wrap <= Words ? QString::fromLatin1(wraps[m_wrap]) : QString();
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("text")},
        {QStringLiteral("text"), m_text},
        {QStringLiteral("font"), m_font},
        {QStringLiteral("wrap"), wrapName},
        {QStringLiteral("alignment"), alignmentName(m_aligment)},
        {QStringLiteral("doubleWidth"), m_doubleWidth},
        {QStringLiteral("doubleHeight"), m_doubleHeight},
    };
}

} // namespace Atol
