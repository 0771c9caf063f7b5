#pragma once

#include <QVariant>

namespace ProxyOrm {

// One predicate on a row value R against the declared value V. The ordered
// comparisons read "V op R": Greater keeps the rows whose value lies below V.
class Where
{
public:
    enum TypeComparison : qint32 {
        Equal = 0,
        NotEqual = 1,
        Greater = 2,
        GreaterOrEqual = 3,
        Less = 4,
        LessOrEqual = 5,
        IsNull = 6,
        Match = 7,
        NotMatch = 8,
    };

    Where() = default;
    Where(const QVariant &value, TypeComparison comparison);

    bool isAccepted(const QVariant &rowValue) const;

    QVariant value;
    TypeComparison comparison = Equal;

private:
    bool compareAsNumbers(const QVariant &rowValue) const;
};

} // namespace ProxyOrm
