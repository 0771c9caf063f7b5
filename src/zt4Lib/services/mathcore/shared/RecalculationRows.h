#pragma once

#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"

#include <QList>
#include <QSet>
#include <QString>

// What both calculators read off the rows they recalculate.
namespace RecalculationRows {

// What a modifier line cost before any discount.
inline qint64 lineBase(const ReceiptItemRecipeChange &line)
{
    return qint64(line.total) + line.discount_amount + line.discount_receipt_amount;
}

inline QSet<QString> uuidsOf(const QList<ReceiptItem> &items)
{
    QSet<QString> uuids;
    uuids.reserve(items.size());
    for (const ReceiptItem &item : items)
        uuids.insert(item.uuid);
    return uuids;
}

} // namespace RecalculationRows
