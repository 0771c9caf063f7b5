#pragma once

#include <QString>
#include <QtGlobal>

// Money is an integer number of kopecks. The helpers convert and round in
// integer or decimal arithmetic, so no binary-fraction error reaches a receipt.
class Money
{
public:
    Money() = default;

    // Roubles as the double nearest to the two-decimal text of toString.
    static double toDecimal(qint64 kopecks);
    // Roubles with a point and exactly two decimals: 12345 -> "123.45", -5 -> "-0.05".
    static QString toString(qint64 kopecks);
    // Kopecks of roubles as a person types them: a comma or a point before at
    // most two decimals, spaces between digit groups ("1 750,5" -> 175050);
    // -1 for a text that is no such sum (empty, a sign, letters, three decimals).
    static qint64 fromText(const QString &text);
    // percent % of amount in whole kopecks, halves away from zero; saturates at the
    // 64-bit limits and answers 0 for a percent that is not a finite number.
    static qint64 integerDiscount(double percent, qint64 amount);
    // value rounded to two decimals, halves away from zero, judged on the shortest
    // decimal text of value (so 1.005 gives 1.01 although its double is a bit less).
    static double round(double value);
};
