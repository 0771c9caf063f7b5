#pragma once

#include <QJsonObject>
#include <QString>

namespace Atol {

// One printed line of fixed width that texts are placed into; it never grows,
// so the register prints it as one line.
class TextLine
{
public:
    enum Aligment : int {
        Left = 0,
        Right = 1,
        Center = 2,
    };

    explicit TextLine(bool doubleWidth = false, bool doubleHeight = false);

    // Copies the text from the position on; what falls outside the line is dropped.
    TextLine &insert(int position, const QString &text);
    TextLine &insert(const QString &text, Aligment aligment);
    TextLine &insert(int value, Aligment aligment);
    TextLine &insert(double value, Aligment aligment);
    TextLine &font(int font);
    TextLine &fill(char character);

    int width() const { return m_width; }
    const QString &text() const { return m_line; }

    QJsonObject toJSON() const;

private:
    int m_width;
    QString m_line;
    int m_font = 0;
    bool m_doubleWidth;
    bool m_doubleHeight;
};

} // namespace Atol
