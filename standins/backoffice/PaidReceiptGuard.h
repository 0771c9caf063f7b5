#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class BackofficeStore;

// What the back office does with a receipt it holds as paid or fiscalised:
// the receipt is final. A later row from a terminal that would unpay or
// unfiscalise it, change its figures, remove it, its lines, modifier lines
// or payments, or add a line to it (a new one, or one moved in from another
// receipt) is not written; the stored version stays and goes back to that
// terminal as changed. The rows of a receipt that one request makes paid are
// the payer's: they are written whatever their age. So are the payer's own
// lines of the sum it paid (the payer's lines in a later request than its
// receipt, another split of the same sum to the kopeck). A line the payment
// did not cover may leave it, removed or for a receipt of its own: what was
// sold stays. Late lines are the terminals' to move: nothing here removes or
// moves a row no request sent.
//
// One object per exchange request, made before any of its rows is written:
// the receipts' state is taken then.
class PaidReceiptGuard
{
public:
    // Earlier: a paid receipt's or order's own row, refused were it not older than the stored one,
    // which the rule of age keeps out anyway: an earlier version (a terminal's relay of what it heard
    // before the payment), kept out without being told as hostile; the stored version goes back to
    // the sender as for a refusal. Lines and payments are weighed against the payment whatever their age.
    enum class Verdict { Write, WriteWhateverAge, Refuse, Earlier };

    // The stored rows the guard reads: a table's rows, and one row by its
    // stored key ("uuid:…"), empty when none is stored. Any back office's copy
    // of the point's tables (the tests' simpler one too) is judged by them.
    struct StoredRows
    {
        std::function<QJsonArray(const QString &table)> all;
        std::function<QJsonObject(const QString &table, const QString &key)> one;
    };

    // `requester`: the terminal whose token carried the request, where known.
    PaidReceiptGuard(const BackofficeStore &store, const QJsonObject &body, const QString &requester = QString());
    PaidReceiptGuard(StoredRows stored, const QJsonObject &body, const QString &requester = QString());

    // What to do with one row of the request; `why` gets the refusal's reason.
    Verdict judge(const QString &table, const QJsonObject &row, QString *why) const;
    // The stored receipt the row belongs to, or the paid one it would move into ("uuid:…"); empty for other tables.
    QString receiptKeyOf(const QString &table, const QJsonObject &row) const;
    // The keys of the stored lines of a receipt ("uuid:…"), removed ones too:
    // the payer's version a refused row's sender hears whole.
    QStringList linesOf(const QString &receiptKey) const;

private:
    Verdict judged(const QString &table, const QJsonObject &row, QString *why) const;
    QString receiptOf(const QString &table, const QJsonObject &row, const QJsonObject &stored) const;
    QString settledFault(const QString &table, const QJsonObject &row, const QJsonObject &stored,
                         const QString &receipt) const;
    bool uncovered(const QString &receipt, const QJsonObject &line) const;
    // Whether the request's lines of a paid receipt, each stored in it, make
    // its stored lines, which miss its payment, add up to it; or, sent by the
    // receipt's payer, are its lines as paid (another split of the same sum).
    bool mendsToPayment(const QString &receipt, const QList<QJsonObject> &lines) const;
    // The terminal whose version of the receipt stands: its one payer, or the
    // paid-twice rule's; empty where no live payment names its terminal.
    QString payerOf(const QString &receipt) const;

    StoredRows m_store;
    QString m_requester;
    // Receipts paid or fiscalised before the request, and their orders.
    QSet<QString> m_settled;
    QSet<QString> m_settledOrders;
    // Receipts the request makes paid, and their orders.
    QSet<QString> m_paying;
    QSet<QString> m_payingOrders;
    // Paid receipts whose lines the request brings back to their payment: the payer's lines.
    QSet<QString> m_mending;
    // The request's own lines, for its modifier lines.
    QHash<QString, QString> m_itemReceipts;
};
