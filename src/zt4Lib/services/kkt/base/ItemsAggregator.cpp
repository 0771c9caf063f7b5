#include "ItemsAggregator.h"

#include "core/Money.h"

#include <cmath>

namespace Kkt {

namespace {

// Quantities carry at most a few decimals; keeping six drops the binary
// residue of sums and differences (0.35 - 0.01 is 0.34, not 0.33999999999999997).
double cleanQuantity(double quantity)
{
    return std::round(quantity * 1e6) / 1e6;
}

qint64 toKopecks(double roubles)
{
    return std::llround(roubles * 100);
}

bool isWhole(double quantity)
{
    return std::abs(quantity - std::round(quantity)) < 1e-9;
}

// A merged piece group whose total does not divide by its count: the units
// at the floor price and the remainder one kopeck dearer, both exact.
bool splitPieces(const ReceiptItem &item, ItemsAggregator::Aggregated &answer)
{
    if (item.total <= 0 || item.quantity < 2 || !isWhole(item.quantity))
        return false;
    const qint64 count = std::llround(item.quantity);
    const qint64 unit = item.total / count;
    const qint64 rest = item.total - unit * count;
    answer.first = item;
    answer.first.price = int(unit);
    if (rest == 0) {
        answer.first.total = int(unit * count);
        answer.second = answer.first;
        return true;
    }
    answer.split = true;
    answer.first.quantity = double(count - rest);
    answer.first.total = int(unit * (count - rest));
    answer.second = item;
    answer.second.price = int(unit + 1);
    answer.second.quantity = double(rest);
    answer.second.total = int((unit + 1) * rest);
    return true;
}

} // namespace

ItemsAggregator::Aggregated ItemsAggregator::aggreateItems(ReceiptItem item)
{
    if (!item.recipeName.isEmpty())
        item.name = QStringLiteral("%1(%2)").arg(item.name, item.recipeName);

    Aggregated answer{false, item, item};
    // Compared in kopecks with room for binary rounding only: 100 x 0.3 is 30.
    const bool multipliesOut = std::abs(double(item.total) - double(item.price) * item.quantity) < 1e-6;
    if (multipliesOut)
        return answer;

    if (!item.isBulk) {
        Aggregated pieces;
        if (splitPieces(item, pieces))
            return pieces;
        return answer;
    }

    const Split found = splite(item.price, item.quantity, item.total);
    if (!found.ok)
        return answer;
    answer.split = true;
    answer.first.price = int(toKopecks(found.firstPrice));
    answer.first.quantity = found.firstQuantity;
    answer.first.total = int(toKopecks(Money::round(found.firstPrice * found.firstQuantity)));
    answer.second.price = int(toKopecks(found.secondPrice));
    answer.second.quantity = found.secondQuantity;
    answer.second.total = int(toKopecks(Money::round(found.secondPrice * found.secondQuantity)));
    return answer;
}

ItemsAggregator::Split ItemsAggregator::splite(int price, double quantity, int total)
{
    const double p = Money::toDecimal(price);
    const double t = Money::toDecimal(total);
    const double prices[3] = {Money::round(p - 0.01), p, Money::round(p + 0.01)};

    if (!(quantity > 0))
        return {};
    double step = 0;
    if (quantity >= 1)
        step = 0.1;
    else if (quantity > 0.01)
        step = 0.01;
    else
        return {};

    const auto sum = [](double unitPrice, double part) { return std::round(unitPrice * part * 100) / 100; };
    // The parts grow by whole steps, so their sum never drifts away from the quantity.
    for (int steps = 1;; ++steps) {
        const double m = cleanQuantity(steps * step);
        if (!(m < quantity))
            break;
        const double r = cleanQuantity(quantity - m);
        for (double a : prices) {
            for (double b : prices) {
                if (std::abs(sum(a, m) + sum(b, r) - t) < 0.001)
                    return {true, a, m, b, r};
            }
        }
    }
    return {};
}

} // namespace Kkt
