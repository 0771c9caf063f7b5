#include "Money.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {

using Wide = __int128;

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

quint64 magnitude(qint64 value)
{
    // unsigned negation also covers the most negative amount
    return value < 0 ? 0 - quint64(value) : quint64(value);
}

Wide powerOfTen(int exponent)
{
    Wide result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

qint64 saturate(Wide value)
{
    if (value > Wide(kMax))
        return kMax;
    if (value < Wide(kMin))
        return kMin;
    return qint64(value);
}

} // namespace

double Money::toDecimal(qint64 kopecks)
{
    return toString(kopecks).toDouble();
}

QString Money::toString(qint64 kopecks)
{
    const quint64 m = magnitude(kopecks);
    QString text = QString::number(m / 100) + u'.' + QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
    if (kopecks < 0)
        text.prepend(u'-');
    return text;
}

qint64 Money::fromText(const QString &text)
{
    // Whole roubles of up to 13 digits stay far inside 64 bits.
    constexpr int kMaxWholeDigits = 13;
    const QString trimmed = text.trimmed();
    qint64 whole = 0;
    int wholeDigits = 0;
    qint64 cents = 0;
    int centDigits = 0;
    bool separated = false;
    QChar previous;
    for (const QChar c : trimmed) {
        if (c.isSpace()) {
            // A group space stands between digits of the whole part only.
            if (separated || !previous.isDigit())
                return -1;
        } else if (c == u',' || c == u'.') {
            if (separated || previous.isSpace())
                return -1;
            separated = true;
        } else if (c >= u'0' && c <= u'9') {
            if (separated) {
                if (++centDigits > 2)
                    return -1;
                cents = cents * 10 + (c.unicode() - u'0');
            } else {
                if (++wholeDigits > kMaxWholeDigits)
                    return -1;
                whole = whole * 10 + (c.unicode() - u'0');
            }
        } else {
            return -1;
        }
        previous = c;
    }
    if (wholeDigits + centDigits == 0 || previous.isSpace())
        return -1;
    if (centDigits == 1)
        cents *= 10;
    return whole * 100 + cents;
}

qint64 Money::integerDiscount(double percent, qint64 amount)
{
    if (!std::isfinite(percent) || percent == 0 || amount == 0)
        return 0;

    // The percent as the shortest decimal that reads back as the same double:
    // 12.3 counts as 123 * 10^-1, not as its binary neighbour.
    const QString text = QString::number(std::abs(percent), 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf(u'e');
    QString digits = text.left(e);
    digits.remove(u'.');
    const int exponent = text.mid(e + 1).toInt() - int(digits.size() - 1);
    const Wide mantissa = digits.toLongLong();

    // discount = amount * mantissa * 10^exponent / 100
    const int scale = exponent - 2;
    const bool negative = (percent < 0) != (amount < 0);
    const Wide product = Wide(magnitude(amount)) * mantissa; // < 2^64 * 10^17, fits

    Wide result;
    if (scale >= 0) {
        result = product;
        for (int i = 0; i < scale && result <= Wide(kMax); ++i)
            result *= 10;
    } else {
        if (-scale > 37) // the divisor exceeds twice any product: rounds to 0
            return 0;
        const Wide divisor = powerOfTen(-scale);
        result = product / divisor;
        if (2 * (product % divisor) >= divisor)
            ++result;
    }
    return saturate(negative ? -result : result);
}

double Money::round(double value)
{
    // From 2^52 on a double holds no fraction; NaN and infinities stay as they are.
    if (!std::isfinite(value) || std::abs(value) >= 4503599627370496.0)
        return value;

    const QString text = QString::number(std::abs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0 || text.size() - point - 1 <= 2)
        return value;

    qint64 cents = text.left(point).toLongLong() * 100 + (text.at(point + 1).unicode() - '0') * 10
        + (text.at(point + 2).unicode() - '0');
    if (text.at(point + 3) >= u'5')
        ++cents;
    return toDecimal(value < 0 ? -cents : cents);
}
