#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

// The roundings of the recalculation, in one place. Every share is formed in
// double precision (exact for any receipt in kopecks below 2^53) and rounded
// once, so no amount loses kopecks the way single precision does above
// about 167,000 roubles.
namespace DiscountArithmetic {

// Toward zero; a value that is not a finite number counts as 0.
inline qint64 truncated(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}

// Half away from zero; a value that is not a finite number counts as 0.
inline qint64 rounded(double value)
{
    if (!std::isfinite(value))
        return 0;
    return truncated(std::round(value));
}

// A kopeck field of a record holds an int.
inline int kopecks(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// An amount over a quantity, toward zero; no quantity, no price.
inline qint64 perUnit(double amount, double quantity)
{
    return quantity == 0 ? 0 : truncated(amount / quantity);
}

// The price of one unit of a receipt line, never below 0.
inline int linePrice(double amount, double quantity)
{
    return kopecks(qMax<qint64>(0, perUnit(amount, quantity)));
}

// The part of a whole that numerator / denominator gives, toward zero: one
// rounding of the exact product, 0 over an empty denominator.
inline qint64 share(double whole, double numerator, double denominator)
{
    return denominator == 0 ? 0 : truncated(whole * numerator / denominator);
}

// numerator / denominator in whole kopecks, halves away from zero, exact.
inline qint64 roundedQuotient(qint64 numerator, qint64 denominator)
{
    if (denominator == 0)
        return 0;
    qint64 quotient = numerator / denominator;
    const qint64 rest = numerator % denominator;
    const quint64 twiceRest = 2 * quint64(rest < 0 ? -rest : rest);
    const quint64 magnitude = quint64(denominator < 0 ? -denominator : denominator);
    if (twiceRest >= magnitude)
        quotient += (numerator < 0) != (denominator < 0) ? -1 : 1;
    return quotient;
}

// Money::integerDiscount for a percent in hundredths (1250 is 12,5 %), in
// integers: the same rounding (halves away from zero) without reading the
// percent back from its text, which a receipt of a thousand lines would do a
// thousand times.
inline qint64 hundredthsPercentOf(int hundredths, qint64 amount)
{
    return roundedQuotient(qint64(hundredths) * amount, 10000);
}

} // namespace DiscountArithmetic
