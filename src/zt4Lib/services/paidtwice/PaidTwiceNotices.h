#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The notices of bills paid on two terminals that did not hear each other, in
// point.db (table paid_twice_notice), one per order. Found from the stored
// payments, not from the message that brought them: a terminal killed after
// the payments were written and before its cashier was told finds them at its
// next start. A notice stays until the cashier acknowledges it; until then its
// figures follow the order's payments, after it only what more is due back is
// told, once. Which payment
// goes back follows the rule both terminals apply to the receipt's version
// (PaidTwice): the payment of the terminal whose version did not stand. It is
// given back by a return on the terminal that took it (a return whose lines
// name the sale receipt itself); once all is given back the notice is settled
// on every terminal that holds the return.
// Pool work on the calling thread's connection.
namespace PaidTwiceNotices {

// Kopecks of an order's receipts paid twice: paid on this terminal and on the
// others, and due back of this terminal's payments and of the others'.
struct Figures
{
    qint64 paidHere = 0;
    qint64 paidElsewhere = 0;
    qint64 dueHere = 0;
    qint64 dueElsewhere = 0;

    bool operator==(const Figures &) const = default;
    // More is due back on either side than covered holds.
    bool owesBeyond(const Figures &covered) const
    {
        return dueHere > covered.dueHere || dueElsewhere > covered.dueElsewhere;
    }
};

struct Notice
{
    QString orderUuid;
    int orderNumber = 0;
    // All the order's receipts paid twice, as the stored payments show them.
    Figures whole;
    // What the cashier acknowledged of them before; nothing for a notice never read.
    Figures acknowledged;

    // Every payment due back was given back.
    bool settled() const { return whole.dueHere <= 0 && whole.dueElsewhere <= 0; }
    // What is told: the part not acknowledged yet.
    Figures told() const
    {
        return {qMax<qint64>(0, whole.paidHere - acknowledged.paidHere),
                qMax<qint64>(0, whole.paidElsewhere - acknowledged.paidElsewhere),
                qMax<qint64>(0, whole.dueHere - acknowledged.dueHere),
                qMax<qint64>(0, whole.dueElsewhere - acknowledged.dueElsewhere)};
    }
};

// What the cashier reads.
QString text(const Notice &notice);
// Stores a notice for every order with a receipt paid on two terminals that
// has none yet, brings a waiting one's figures to the stored payments, and
// makes an acknowledged one wait again where more is due back than it
// covered; answers how many orders are to be told anew.
int record(const QString &terminalUuid);
// The notices not acknowledged yet, oldest first; one whose payments were all given back is none.
QList<Notice> pending();
// The notices, acknowledged or not, whose payment taken here is still to be given back, oldest first.
QList<Notice> owedHere();
// The order's sale receipts paid twice whose payments taken here are still to be given back, with
// the kopecks due (this terminal's payments of the receipt less what it gave back of them).
QMap<QString, qint64> dueHere(const QString &orderUuid, const QString &terminalUuid);
// The cashier has read the notice as shown: what it covered is acknowledged, nothing since.
void acknowledge(const Notice &shown, int userId);

} // namespace PaidTwiceNotices
