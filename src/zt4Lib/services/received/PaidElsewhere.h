#pragma once

#include <QString>
#include <QStringList>

class AppEnv;
class ReceivedRowCheck;

// A receipt open here that another terminal paid: the payer's payments,
// lines and totals are the receipt. A line added here that the payment did
// not cover leaves it for a receipt and an order of its own (LateOrders), so
// that both terminals and the back office keep the receipt as paid and the
// sale stays. The cashier's own changes of the receipt that wait in the queue
// stay there: the payer's version is queued after them, newer. Whenever the
// payer's version overrode a change made here (a change of the receipt, its
// lines or their options still waiting to leave) the user is told its
// order's number, once. An order that a message claimed settled, whose
// payments do not show it, stays open and its cashier is told so. A receipt
// paid here and by another terminal keeps one version by the rule both
// apply; both payments stay, and the cashier is told that it was paid twice
// and a return is due.
class PaidElsewhere
{
public:
    // On the calling pool thread, after the received rows were written:
    // moves out the late lines of the receipts the check found settled
    // elsewhere and answers what the cashier is told: the orders where a
    // change made here was overridden, once each, and those whose settling
    // was refused. A receipt whose figures here differed, that lost a line or
    // whose changes made here still wait, is queued again as the payer left
    // it, newer than what this terminal sent or will send of it before.
    // `lateOrders` gets the orders the late lines became.
    static QStringList leave(AppEnv *env, const ReceivedRowCheck &check, QStringList *lateOrders = nullptr);
    static QString text(int orderNumber);
    static QString unprovenText(int orderNumber);
    static QString paidTwiceText(int orderNumber, qint64 paidHere, qint64 paidElsewhere);
};
