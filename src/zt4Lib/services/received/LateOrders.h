#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class AppEnv;
class ReceiptItem;

// A receipt or a line added to an order after it was paid and closed (on
// another terminal that had not heard of the payment, or here before this
// terminal heard of it) is a sale nobody settled: it is never removed and
// never holds the shift's close. It becomes an open order of its own in the
// shift: the same table, guests and client, its waiter, its lines as they are
// (what went to the kitchen too), for the cashier to pay or remove with a cause.
//
// Every step follows from the stored rows alone, so two terminals that split
// the same receipt make one order: the new order's uuid is derived from the
// receipt's, and lines that left a paid receipt go to a receipt whose uuid is
// derived from the paid one's. Its number is this terminal's next in the shift.
//
// Pool work on the calling thread's connection.
namespace LateOrders {

// The order a receipt added late becomes.
QString orderFor(const QString &receiptUuid);
// The receipt the lines added late to a paid receipt go to.
QString receiptFor(const QString &paidReceiptUuid);

// Whether the receipt is paid or fiscalised here.
bool settled(const QString &receiptUuid);
// Where a line added late to the settled receipt goes: the derived receipt,
// or the one derived from it where that was settled too.
QString destinationOf(const QString &settledReceiptUuid);
// Moves the lines, each whole, into the receipt destinationOf() names for
// their settled receipt, made and queued where it is missing; the split
// follows. Answers the uuids of the orders made.
QStringList moveLines(AppEnv *env, const QString &settledReceiptUuid, QList<ReceiptItem> lines, qint64 now);
// Makes the stored late receipts orders of their own: every live, unpaid
// sale receipt, holding no payment, of an order paid and closed. One without a live line holds no sale and is
// removed. Each change is stored and queued whole. Answers the uuids of the
// orders made.
QStringList split(AppEnv *env, qint64 now);

// What the cashier is told of an open order made by split(): its number, the
// paid order's, its dishes and its sum.
struct Notice
{
    QString orderUuid;
    int number = 0;
    QString paidOrderComment;
    QStringList dishes;
    qint64 due = 0;
};
QString text(const Notice &notice);
// The open orders of the shift that split() made, oldest first.
QList<Notice> open(const QString &shiftUuid);

} // namespace LateOrders
