#pragma once

#include "SellTask.h"

#include <QObject>

namespace Kkt {

// Turns a loaded line into what the register can take: the recipe in the
// name, and a line whose price does not multiply out to its total split into
// two lines that do. Stateless; no instance is needed.
class ItemsAggregator : public QObject
{
    Q_OBJECT
public:
    struct Aggregated
    {
        bool split = false;
        ReceiptItem first;
        ReceiptItem second;
    };

    // Prices in roubles; all zero when no split was found.
    struct Split
    {
        bool ok = false;
        double firstPrice = 0;
        double firstQuantity = 0;
        double secondPrice = 0;
        double secondQuantity = 0;
    };

    // The line with its recipe name applied, whole or in two exact parts.
    static Aggregated aggreateItems(ReceiptItem item);
    // Looks for two parts of a weighed line, priced within one kopeck of the
    // unit price, whose rounded sums make the total. Price and total in kopecks.
    static Split splite(int price, double quantity, int total);
};

} // namespace Kkt
