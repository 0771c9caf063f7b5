#pragma once

#include <QList>
#include <QString>

// The notices of bills paid on two terminals that did not hear each other, in
// point.db (table paid_twice_notice), one per order. Found from the stored
// payments, not from the message that brought them: a terminal killed after
// the payments were written and before its cashier was told finds them at its
// next start. A notice stays until the cashier acknowledges it. Which payment
// goes back follows the rule both terminals apply to the receipt's version
// (PaidTwice): the payment of the terminal whose version did not stand.
// Pool work on the calling thread's connection.
namespace PaidTwiceNotices {

struct Notice
{
    QString orderUuid;
    int orderNumber = 0;
    // Kopecks paid on this terminal and on the others, of the receipts paid twice.
    qint64 paidHere = 0;
    qint64 paidElsewhere = 0;
    // Whether this terminal's payment is the one to return, and how much.
    bool returnHere = false;
    qint64 returnAmount = 0;
};

// What the cashier reads.
QString text(const Notice &notice);
// Stores a notice for every order with a receipt paid on two terminals that
// has none yet; answers how many were stored.
int record(const QString &terminalUuid);
// The notices not acknowledged yet, oldest first.
QList<Notice> pending();
// The cashier has read the order's notice.
void acknowledge(const QString &orderUuid, int userId);

} // namespace PaidTwiceNotices
