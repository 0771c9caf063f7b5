#pragma once

#include "PaidClaim.h"
#include "SenderPolicy.h"
#include "StoredRows.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

// Rows of the receipt tables that another terminal of the point or the back
// office sends are checked here before they are written, one row at a time:
// figures that are no money or no percent, any change to a receipt that is
// paid or fiscalised on this terminal, and any row that unpays, changes the
// figures of or removes a receipt holding a fiscal record, whoever sends it
// (its payer too: what was sold changes by a return document alone), keep the
// row out. The state of a
// receipt is taken the first time one of its rows is checked, so that the
// paying terminal's own message, whose receipt row comes before its lines
// and payments, still writes in full where the receipt was open.
//
// One object per received message or answer; it reads stored rows on the
// calling thread's connection, those of the rows it checks through the
// message's StoredRows, which the merge reads too.
class ReceivedRowCheck
{
public:
    // The whole message or answer, the road that brought it and this
    // terminal's uuid, before any of its rows is checked: a claim that
    // settles a receipt or an order open here is judged by what it carries,
    // and what this terminal paid stays paid. `stored` outlives the check.
    ReceivedRowCheck(SenderPolicy policy, const QJsonObject &tables, const QString &terminalUuid, StoredRows &stored);

    // The stored columns of the table that the check reads.
    static const QSet<QString> &storedColumns(const QString &table);

    // Whether the row may be written; a refused row is logged with its table,
    // key, sender and the reason.
    bool accepts(const QString &table, const QJsonObject &row);
    // Why a row may not be written: the reason a caller acts on, and the text the log gives.
    struct Refusal
    {
        enum class Reason {
            None,
            // A line added to a receipt settled here: a sale of its own (LateOrders).
            AddsLineToSettled,
            // Any other fault, told by the text alone.
            Other,
        };
        Reason reason = Reason::None;
        QString text;

        static Refusal other(const QString &text)
        {
            return text.isEmpty() ? Refusal() : Refusal{Reason::Other, text};
        }
        static Refusal addsLineToSettled()
        {
            return {Reason::AddsLineToSettled, QStringLiteral("it adds a line to a receipt paid here")};
        }
    };
    // Why the row may not be written; empty when it may.
    QString refusal(const QString &table, const QJsonObject &row) { return judge(table, row).text; }
    Refusal judge(const QString &table, const QJsonObject &row);

    // The lines ("receipt_item" rows) the same message or answer brings: a
    // receipt's discount is weighed against its lines as they will be.
    void expectLines(const QJsonArray &lines);

    // Why the figures of the row, laid over the stored one, cannot be taken;
    // empty when they can. A modifier line that takes an ingredient away
    // (quantity below zero) carries a total and a line discount of its sign,
    // never beyond its base price times its quantity (times the dish's
    // `dishQuantity` for an option priced per unit of the dish).
    static QString figureFault(const QString &table, const QJsonObject &row, const QJsonObject &stored = {},
                               double dishQuantity = 1.0);
    // A stored row by uuid as JSON, as the message's rows so far left it (StoredRows); empty when there is none.
    QJsonObject storedRow(const QString &table, const QString &uuid)
    {
        return m_stored.row(table, uuid).value_or(QJsonObject());
    }
    // The rows of the table about to be checked: a receipt is judged as it was before the
    // table's own fiscal records of it were written.
    void expect(const QString &table, const QJsonArray &rows);

    // Whether the row belongs to a receipt this message made paid while it
    // was open here: the payer's version is taken whatever its age. Asked
    // right after accepts() of the same row, before it is written.
    bool paidElsewhere(const QString &table, const QJsonObject &row);
    // Whether the order row pays or closes an order stored open here whose
    // receipts prove it paid (PaidClaim::provesPaid()): no row that only
    // looks newer keeps it open. Asked right after accepts() of the same row.
    bool settlesOrder(const QString &table, const QJsonObject &row);

    // The open receipts of this terminal that received rows made paid or
    // fiscalised: the receipts whose late lines must leave them.
    const QSet<QString> &receiptsSettledElsewhere() const { return m_settledElsewhere; }
    // Those of them whose figures here differed from the payer's.
    const QSet<QString> &receiptsThatDiffered() const { return m_differed; }
    // The lines live here that the payer's version of such a receipt removes.
    QSet<QString> linesLeft(const QString &receiptUuid) const { return m_linesLeft.value(receiptUuid); }
    // The lines of such a receipt that the payer's word carries: they stay in it.
    QSet<QString> payersLines(const QString &receiptUuid) const { return m_claims.payersLines(receiptUuid); }
    // The orders open here that the rows claimed settled and that stay open.
    const QSet<QString> &ordersLeftOpen() const { return m_claims.ordersLeftOpen(); }
    const QString &terminal() const { return m_terminal; }
    // Whether the row is a line added to a receipt settled here before the
    // message: refused as it stands, it is a sale of its own (LateOrders).
    bool addsLineToSettled(const QString &table, const QJsonObject &row)
    {
        return judge(table, row).reason == Refusal::Reason::AddsLineToSettled;
    }

private:
    bool receiptSettled(const QString &receiptUuid);
    // Whether the receipt was sold under a fiscal record here (its flag or a fiscal row), whoever
    // made it, and no return document of it is stored here or comes with the rows.
    bool receiptFiscalised(const QString &receiptUuid);
    // The receipts whose return documents the rows carry.
    static QSet<QString> returnedIn(const QJsonObject &tables);
    bool orderSettled(const QString &orderUuid);
    // Whether a receipt of the order is paid here or fiscalised, whoever made it.
    bool orderFiscalised(const QString &orderUuid);
    bool yieldsVersion(const QString &receiptUuid);
    QString receiptOf(const QString &table, const QJsonObject &row, const QJsonObject &stored);
    QString missingColumn(const QString &table, const QJsonObject &row);
    Refusal settledFault(const QString &table, const QJsonObject &row, const QJsonObject &stored);
    // A payment names the terminal that took it, and when: a stored one keeps
    // both, and a peer sends its own payments alone.
    QString paymentFault(const QJsonObject &row, const QJsonObject &stored) const;
    // A peer's fiscal record of another terminal (SenderPolicy::relaysEveryTerminalsPayments()).
    QString fiscalFault(const QJsonObject &row) const;
    // A receipt's discount above what its live lines cost before it.
    QString discountFault(const QJsonObject &row, const QJsonObject &stored);
    // What the receipt's live lines cost before the receipt's discount, the
    // message's lines laid over the stored ones; -1 when no line is known.
    qint64 receiptBase(const QString &receiptUuid) { return linesSum(receiptUuid, true); }
    // The receipt's live lines as stored, laid over by this message's: their totals, with the
    // receipt's discount share added back where asked; -1 without any line.
    qint64 linesSum(const QString &receiptUuid, bool withShare);
    // The receipt's lines, this message's with them, stay within what its register document sold:
    // lines heard after their receipt's record complete it, they add nothing to it.
    bool linesWithinSold(const QString &receiptUuid);
    // What the receipt's register document sold, else its total; -1 for a receipt not stored.
    qint64 soldIn(const QString &receiptUuid);
    // The line leaves the fiscalised receipt for one neither paid nor fiscalised here, and the
    // receipt's lines left, this message's laid over the stored ones, still come to what was sold.
    bool leavesWhatWasSold(const QString &receiptUuid, const QJsonObject &line);

    SenderPolicy m_policy;
    StoredRows &m_stored;
    // Each receipt's and order's state before the message's own rows were written.
    QHash<QString, bool> m_receipts;
    QHash<QString, bool> m_fiscalised;
    QSet<QString> m_returnedNow;
    QHash<QString, bool> m_orders;
    QSet<QString> m_settledElsewhere;
    QSet<QString> m_differed;
    QHash<QString, QSet<QString>> m_linesLeft;
    PaidClaim m_claims;
    QString m_terminal;
    // Receipts paid here that were paid by another terminal too, whether this one's version yields.
    QHash<QString, bool> m_yields;
    // The message's lines, indexed on the first receipt discount checked.
    QJsonArray m_expectedLines;
    QHash<QString, QJsonObject> m_linesByUuid;
    QHash<QString, QStringList> m_linesByReceipt;
    bool m_linesIndexed = false;
    // Per table, the columns a new row must carry.
    QHash<QString, QStringList> m_required;
};
