#pragma once

#include <QJsonObject>
#include <QString>

namespace Kassatka {

// A fixed-width line of register text; the builder renders separators with it.
class TextLine
{
public:
    enum Aligment : int {
        Left = 0,
        Right = 1,
        Center = 2,
    };

    explicit TextLine(bool narrow = false, bool secondFlag = false);

    TextLine &insert(int position, const QString &text);
    TextLine &insert(const QString &text, Aligment aligment);
    TextLine &insert(double value, Aligment aligment);
    TextLine &insert(int value, Aligment aligment);
    TextLine &font(int font);
    TextLine &fill(char character);

    // Always exactly width characters.
    QString string() const { return m_text; }
    int width() const { return m_width; }
    QJsonObject toJSON() const { return {}; }

private:
    int m_width;
    QString m_text;
    int m_font = 0;
    bool m_narrow;
    bool m_secondFlag;
};

} // namespace Kassatka
