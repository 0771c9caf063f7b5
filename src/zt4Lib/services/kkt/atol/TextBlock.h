#pragma once

#include <QJsonObject>
#include <QString>

namespace Printing {
class Text;
}

namespace Atol {

// Free text that the register wraps itself.
class TextBlock
{
public:
    enum WrapMode : int {
        None = 0,
        Chars = 1,
        Words = 2,
    };

    explicit TextBlock(bool doubleWidth = false, bool doubleHeight = false);
    // A document's text: bold prints double width, large double height.
    explicit TextBlock(const Printing::Text &text);

    TextBlock &insert(const QString &text);
    // A position past the end pads the text with blanks up to it.
    TextBlock &insert(int position, const QString &text);
    TextBlock &insert(int value);
    TextBlock &insert(double value);
    TextBlock &fill(char character, int count);
    TextBlock &aligment(Qt::Alignment aligment);
    TextBlock &wrap(WrapMode mode);
    TextBlock &font(int font);

    const QString &text() const { return m_text; }

    QJsonObject toJSON() const;

    // The register's name of exactly left, right or centre; empty for anything else.
    static QString alignmentName(Qt::Alignment aligment);

private:
    Qt::Alignment m_aligment = Qt::AlignLeft;
    WrapMode m_wrap = None;
    int m_font = 0;
    QString m_text;
    bool m_doubleWidth;
    bool m_doubleHeight;
};

} // namespace Atol
