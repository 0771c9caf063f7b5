#pragma once

#include "PaidTwice.h"
#include "SenderPolicy.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>

// Another writer's word that a receipt open here was paid or fiscalised, or
// that an order open here was paid or closed, judged against what the word
// carries and what is stored: a receipt is settled from elsewhere only by
// live payments (received or stored) that cover the money its lines come to,
// and only where its paid total is what those lines come to, to a kopeck a
// line; a fiscal record of the receipt (received or stored) covers it as its
// payments do. The payer's own message carries its receipt, its lines and
// its payments, so a real payment on another terminal holds. An order is
// closed from elsewhere only once each of its sale receipts with something to
// pay is paid here already or settled by a claim of the same message, or, while
// another of them is paid, was added here alone, with no payment nor fiscal
// record: it came too late for the close and becomes an order of its own (LateOrders).
//
// The lines a claim is judged by are the payer's: the whole rows the message
// carries (laid over the stored ones), or the stored ones where it carries
// none. A line here that the payer's message does not carry came too late for
// the payment. The back office's answer may still hold this terminal's own
// late lines as this terminal sent them: they are no word of the payer's, and
// there the payments and the paid total decide.
//
// One object per received message or answer, made from its tables before
// any of its rows is written; it reads stored rows on the calling thread's
// connection the first time a claim is asked about.
class PaidClaim
{
public:
    // The received tables, by table name, and the road that brought them,
    // whose questions (SenderPolicy) say which payments are its sender's word
    // and whether its rows repeat this terminal's own. A stored payment keeps
    // the terminal and time it had.
    PaidClaim(const QJsonObject &tables, SenderPolicy policy);

    // Why the received receipt row's claim that the receipt is paid or
    // fiscalised cannot be taken; empty when it holds.
    QString receiptFault(const QString &receiptUuid, const QJsonObject &row);
    // Why the received order row, which pays or closes the order, cannot be
    // taken; empty when it can.
    QString orderFault(const QString &orderUuid);
    // Whether the order is paid as its receipts prove: none of them is left
    // to pay (orderFault() holds) and at least one is paid, as stored or as
    // the message claims and carries.
    bool provesPaid(const QString &orderUuid);
    // Whether the message's claim on this receipt was refused: the message's
    // payments of it are no payments here either.
    bool refused(const QString &receiptUuid);

    // The terminals that paid the receipt, by its live payments stored and
    // received; `heardNow` says whether the message brings a terminal's
    // payment this terminal held none of.
    QList<PaidTwice::Payer> payers(const QString &receiptUuid, bool *heardNow);
    // Whether the terminal holds a sale fiscal record of the receipt, stored or received.
    bool fiscalisedBy(const QString &receiptUuid, const QString &terminal);
    // Whether an amount covers what the payer's lines of the receipt come to
    // (in the back office's answer: the paid total it carries).
    bool covers(const QString &receiptUuid, qint64 amount);

    // The lines of the receipt that the payer's word carries whole, as its claim was first judged
    // (not this terminal's own that the back office answers back): the payment covers them.
    QSet<QString> payersLines(const QString &receiptUuid) const { return m_payersLines.value(receiptUuid); }

    // The orders open here whose settling this message claimed and which
    // stay open: their cashier is told.
    const QSet<QString> &ordersLeftOpen() const { return m_ordersLeftOpen; }

private:
    struct Sums
    {
        qint64 due = 0; // what the payer's lines come to in money
        int lines = 0;
        qint64 own = 0; // this terminal's own lines the back office answered with the payer's
        qint64 paid = 0; // live payments
        qint64 fiscal = 0; // sale fiscal records' totals
    };
    Sums sums(const QString &receiptUuid);
    // What the payments of the terminal whose version of the receipt stands
    // come to, where two terminals paid it (PaidTwice); `paid` where fewer did.
    qint64 versionPaid(const QString &receiptUuid, qint64 paid);
    QString judge(const QString &receiptUuid, const QJsonObject &row);
    QJsonObject storedReceipt(const QString &receiptUuid);
    // Whether the received payment row may be the sender's word: not a new payment of another terminal.
    bool sendersPayment(const QString &uuid, const QJsonObject &row) const;
    const QHash<QString, QJsonObject> &received(const QString &table);
    bool addedHere(const QString &receiptUuid);

    QJsonObject m_tables;
    SenderPolicy m_policy;
    // Per table, the received rows by uuid.
    QHash<QString, QHash<QString, QJsonObject>> m_received;
    // Per receipt judged, the fault; empty where the claim holds.
    QHash<QString, QString> m_verdicts;
    QSet<QString> m_ordersLeftOpen;
    // Per receipt summed, the payer's lines as read before its rows were written.
    QHash<QString, QSet<QString>> m_payersLines;
};
