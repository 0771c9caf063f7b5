#include "Where.h"

#include <QMetaType>
#include <QRegularExpression>

namespace ProxyOrm {

namespace {

template <typename Number>
bool compare(Where::TypeComparison comparison, Number v, Number r)
{
    switch (comparison) {
    case Where::Equal: return v == r;
    case Where::NotEqual: return v != r;
    case Where::Greater: return v > r;
    case Where::GreaterOrEqual: return v >= r;
    case Where::Less: return v < r;
    case Where::LessOrEqual: return v <= r;
    default: return false;
    }
}

bool holdsString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

} // namespace

Where::Where(const QVariant &value, TypeComparison comparison)
    : value(value), comparison(comparison)
{
}

bool Where::isAccepted(const QVariant &rowValue) const
{
    switch (comparison) {
    case IsNull:
        if (rowValue.isNull())
            return true;
        break;
    case Equal:
        // Numbers of two types compare by value: int 0 equals a 64-bit 0.
        if (rowValue == value)
            return true;
        break;
    case NotEqual:
        if (rowValue != value)
            return true;
        break;
    case Match:
    case NotMatch: {
        if (!holdsString(value) && !holdsString(rowValue))
            return false;
        const bool found = QRegularExpression(value.toString()).match(rowValue.toString()).hasMatch();
        return comparison == Match ? found : !found;
    }
    default:
        break;
    }
    return compareAsNumbers(rowValue);
}

bool Where::compareAsNumbers(const QVariant &rowValue) const
{
    // Only the types a list answers its numbers in; anything else is no number here.
    switch (rowValue.typeId()) {
    case QMetaType::Double: return compare(comparison, value.toDouble(), rowValue.toDouble());
    case QMetaType::Float: return compare(comparison, value.toFloat(), rowValue.toFloat());
    case QMetaType::Int: return compare(comparison, value.toInt(), rowValue.toInt());
    default: return false;
    }
}

} // namespace ProxyOrm
