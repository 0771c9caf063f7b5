#pragma once

#include "DiscountArithmetic.h"

#include "records/Discount.h"

#include <QMetaType>
#include <QString>

// The discount a recalculation pass applies: a ready-made one by id, or a
// free percent or cash discount read from the items or receipts.
struct MathDiscount
{
    // The ready-made discount; 0 for a free one.
    int discount_id = 0;
    // "percent" applies percent; any other word applies sum.
    QString calc_type;
    // Hundredths of a percent: 1250 is 12.50 %.
    int percent = 0;
    // Kopecks.
    int sum = 0;
    bool found = false;

    static inline const QString PERCENT = QStringLiteral("percent");
    static inline const QString SUM = QStringLiteral("sum");

    bool isPercent() const { return calc_type == PERCENT; }

    static MathDiscount ready(const Discount &discount)
    {
        return {discount.id, discount.calc_type, discount.percent, discount.sum, true};
    }

    // A free discount read from `count` rows: their average percent (toward
    // zero) when any percent is set, else the total of their sums; none when
    // both are 0.
    static MathDiscount free(double percentTotal, qint64 count, qint64 sumTotal)
    {
        if (percentTotal != 0 && count != 0)
            return {0, PERCENT, DiscountArithmetic::kopecks(DiscountArithmetic::truncated(percentTotal / double(count))),
                    0, true};
        if (sumTotal != 0)
            return {0, SUM, 0, DiscountArithmetic::kopecks(sumTotal), true};
        return {};
    }
};

Q_DECLARE_METATYPE(MathDiscount)
