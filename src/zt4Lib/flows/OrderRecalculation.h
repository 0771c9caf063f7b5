#pragma once

#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/ReceiptItemRecipeChange.h"

#include <QList>
#include <QString>

class LogicService;

// What the receipt-item flows share around a recalculation: the order's base
// is read before the engine is held, and the receipts it answers are written
// after it is let go.
namespace OrderRecalculation {

struct Base
{
    QList<Receipt> receipts;
    QList<ReceiptItem> items;
    QList<ReceiptItemRecipeChange> changes;
};

// The order's live "full" receipts, the live items on them and their live
// modifier lines, each read waited for in turn; pool work only.
Base read(LogicService *logic, const QString &orderUuid);

// Each receipt once, in the place of its first copy, as its last copy: the
// engine may answer one receipt twice (a sum and a percent), and a second
// write of an older copy must never replace the newer one.
QList<Receipt> distinct(const QList<Receipt> &receipts);

// Toward zero into a kopeck field; what is not a number counts as 0.
int whole(double value);

} // namespace OrderRecalculation
