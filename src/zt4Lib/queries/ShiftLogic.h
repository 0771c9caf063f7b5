#pragma once

#include "records/Order.h"
#include "records/Receipt.h"
#include "records/Shift.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

// Answers the flows' questions about one shift, usually the general shift:
// its orders, receipts and personal shifts, and the numbers of new shifts and
// orders. A value that holds only its key; every question runs one SELECT
// (see QueryAnswers.h for threads and failures).
//
// The next*Number questions only tell what the next number would be. A new
// order or shift takes its number through the insertNumbered* writes, which
// choose the number and write the row in one statement: two creations that
// overlap on this terminal never share a number.
class ShiftLogic
{
public:
    explicit ShiftLogic(const QString &shiftUuid);

    QString shiftUuid() const { return m_shiftUuid; }

    QFuture<Shift> shift() const;
    // The most recently created general shift, open or closed. The key is not used.
    QFuture<Shift> lastGeneral() const;
    // The point's open general shifts opened at or after the time (epoch
    // seconds), the earliest opened first: its own and those heard from the
    // back office and the peers. The key is not used.
    QFuture<QList<Shift>> openGenerals(qint64 openedSince) const;
    // The general shift a terminal holds after a PIN login: the earliest
    // general shift opened at or after the time and still open (the point's
    // terminals join it), else the most recently created one. The key is not used.
    QFuture<Shift> generalToHold(qint64 openedSince) const;
    // The user's latest personal shift under the key, open or closed.
    QFuture<Shift> personalByUserId(int userId) const;
    // The open shifts whose parent is the key.
    QFuture<QList<Shift>> personalShifts() const;

    // One more than the most recently created general shift's number; 1 with none. The key is not used.
    QFuture<int> nextGeneralShiftNumber() const;
    // One more than the user's most recently created personal shift's number; 1 with none. The key is not used.
    QFuture<int> nextPersonalShiftNumber(int userId) const;
    // One more than the highest number of the point's own orders of the key's shift (a delivery
    // source's are numbered by the source), closed and removed ones included; 1 with none.
    QFuture<int> nextOrderNumber() const;
    // The receipt's place among the shift's live receipts by creation time; 1 when it is not among them.
    QFuture<int> numberReceipt(const QString &receiptUuid) const;
    // The live order of the key's shift to select once the given order is removed:
    // the one numbered one below it, or one above when it holds the lowest live number.
    QFuture<Order> previosOrder(const QString &orderUuid) const;
    // Numbers of the shift's open orders (ShiftFigures::openOrder): closing the shift waits for them.
    QFuture<QList<QString>> numberUnpaidOrders() const;
    // Numbers of the orders with a live unpaid receipt in the shift, once each, ascending.
    QFuture<QList<QString>> numberOrdersWithUnpaidReceipt() const;
    QFuture<QList<Order>> orders() const;
    QFuture<QList<Receipt>> receipts() const;

    // Writes the order into the key's shift under the shift's next order
    // number, above `floor`, and answers the order as stored.
    QFuture<Order> insertNumberedOrder(const Order &order, int floor = 0) const;
    // An order's number as it was and as it is.
    struct MovedNumber
    {
        QString uuid;
        int from = 0;
        int to = 0;
    };
    // The point's orders of the shift that share their number while one of them is open. An open
    // order whose number nothing printed moves: beside one that holds its number (printed, paid
    // or closed), or beside an earlier one (by creation time, then uuid). One that holds its
    // number never moves; two printed ones both keep it and each cashier is told, once. This
    // terminal moves its own orders; another terminal's order to move (beside one of ours or of
    // its own) is remembered with its number (toMoveElsewhere, `to` unset), so its move is told here too.
    struct SharedNumbers
    {
        QStringList toMove;
        // Every order that yields by the rule, whichever terminal made it and whatever it shares
        // with: one about to be printed here moves first even when both orders are another's.
        QStringList yielding;
        QStringList bothPrinted;
        QList<MovedNumber> toMoveElsewhere;
        bool isEmpty() const { return toMove.isEmpty() && bothPrinted.isEmpty() && toMoveElsewhere.isEmpty(); }
    };
    // Earliest first; every terminal that holds the same orders judges them alike.
    QFuture<SharedNumbers> sharedNumbers() const;
    // Another terminal's orders remembered to move that have taken a new number since, their
    // move not told here yet; earliest first.
    QFuture<QList<MovedNumber>> movedElsewhere() const;
    // Orders whose number printed here gave way to a lower one printed elsewhere for the same order
    // (every terminal keeps the lower), their cashier not told yet; earliest first.
    QFuture<QList<MovedNumber>> gaveWayHere() const;
    // Gives the order the shift's next number, stamped now; answers it as stored.
    QFuture<Order> renumberOrder(const QString &orderUuid, qint64 now) const;
    // Writes a general shift under the next general shift number and answers
    // it as stored. The key is not used.
    QFuture<Shift> insertNumberedGeneralShift(const Shift &shift) const;
    // Writes a personal shift under the next number of its user_id and answers
    // it as stored. The key is not used.
    QFuture<Shift> insertNumberedPersonalShift(const Shift &shift) const;

private:
    // Rows of (uuid, number before, number now) for the shift.
    QFuture<QList<MovedNumber>> movedNumbers(const QString &sql) const;

    QString m_shiftUuid;
};
