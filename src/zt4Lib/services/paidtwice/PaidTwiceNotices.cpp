#include "PaidTwiceNotices.h"

#include "core/CrashPoint.h"
#include "core/Logger.h"
#include "core/MoneyFormatter.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "services/received/PaidElsewhere.h"
#include "services/received/PaidTwice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

namespace PaidTwiceNotices {

namespace {

// A receipt's live payments by terminal, where two terminals or more paid it.
struct TwicePaidReceipt
{
    QString receiptUuid;
    QString orderUuid;
    int orderNumber = 0;
    QList<PaidTwice::Payer> payers;
};

// Receipts of sale whose live payments come from two terminals and exceed the receipt.
QList<TwicePaidReceipt> receiptsPaidTwice()
{
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral(
        "SELECT p.receipt_uuid, r.order_uuid, ifnull(o.number, 0), p.terminal_uuid, min(ifnull(p.created_at, 0)), "
        "sum(ifnull(p.amount, 0)) FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
        "LEFT JOIN `order` o ON o.uuid = r.order_uuid "
        "WHERE ifnull(p.deleted_at, 0) = 0 AND ifnull(p.terminal_uuid, '') <> '' AND ifnull(r.order_uuid, '') <> '' "
        "AND ifnull(r.type, '') <> 'return' "
        "AND p.receipt_uuid IN (SELECT q.receipt_uuid FROM receipt_payment q JOIN receipt s ON s.uuid = q.receipt_uuid "
        "WHERE ifnull(q.deleted_at, 0) = 0 AND ifnull(q.terminal_uuid, '') <> '' GROUP BY q.receipt_uuid "
        "HAVING count(DISTINCT q.terminal_uuid) > 1 AND sum(ifnull(q.amount, 0)) > max(ifnull(s.total_amount, 0))) "
        "GROUP BY p.receipt_uuid, p.terminal_uuid ORDER BY p.receipt_uuid"));
    QHash<QString, TwicePaidReceipt> byReceipt;
    QStringList order;
    while (query.next()) {
        const QString receipt = query.value(0).toString();
        auto found = byReceipt.find(receipt);
        if (found == byReceipt.end()) {
            order << receipt;
            found = byReceipt.insert(receipt, {receipt, query.value(1).toString(), query.value(2).toInt(), {}});
        }
        PaidTwice::count(found->payers, query.value(3).toString(), query.value(4).toLongLong(), query.value(5).toLongLong());
    }
    QList<TwicePaidReceipt> receipts;
    for (const QString &receipt : std::as_const(order))
        receipts << byReceipt.value(receipt);
    return receipts;
}

// Kopecks each terminal gave back of a sale receipt paid twice: the live payments of paid
// returns whose lines name the sale receipt itself (a payment given back, not a line).
QHash<QString, QHash<QString, qint64>> givenBack()
{
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral(
        "SELECT s.return_uuid, p.terminal_uuid, sum(ifnull(p.amount, 0)) FROM receipt_payment p "
        "JOIN receipt r ON r.uuid = p.receipt_uuid "
        "JOIN (SELECT DISTINCT i.receipt_uuid, i.return_uuid FROM receipt_item i JOIN receipt b ON b.uuid = i.return_uuid "
        "WHERE ifnull(i.deleted_at, 0) = 0) s ON s.receipt_uuid = r.uuid "
        "WHERE ifnull(p.deleted_at, 0) = 0 AND r.type = 'return' AND ifnull(r.is_paid, 0) = 1 "
        "AND ifnull(r.deleted_at, 0) = 0 GROUP BY s.return_uuid, p.terminal_uuid"));
    QHash<QString, QHash<QString, qint64>> back;
    while (query.next())
        back[query.value(0).toString()][query.value(1).toString()] += query.value(2).toLongLong();
    return back;
}

// One receipt's figures as seen from this terminal: the payment of the terminal whose version
// did not stand goes back, less what it gave back already.
Figures figuresOf(const TwicePaidReceipt &receipt, const QString &terminalUuid, const QHash<QString, qint64> &back)
{
    const QString version = PaidTwice::versionOf(receipt.payers);
    Figures figures;
    for (const PaidTwice::Payer &payer : receipt.payers) {
        const bool here = payer.terminal == terminalUuid;
        (here ? figures.paidHere : figures.paidElsewhere) += payer.paid;
        if (payer.terminal != version)
            (here ? figures.dueHere : figures.dueElsewhere) += qMax<qint64>(0, payer.paid - back.value(payer.terminal));
    }
    return figures;
}

// An order's notice as stored, and whether it waits for the cashier.
struct StoredNotice
{
    Notice notice;
    bool waiting = false;
};

// Oldest first.
QList<StoredNotice> storedNotices()
{
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral(
        "SELECT order_uuid, order_number, paid_here, paid_elsewhere, due_here, due_elsewhere, acknowledged_paid_here, "
        "acknowledged_paid_elsewhere, acknowledged_due_here, acknowledged_due_elsewhere, acknowledged_at IS NULL "
        "FROM paid_twice_notice ORDER BY created_at, rowid"));
    QList<StoredNotice> notices;
    while (query.next()) {
        const auto figures = [&query](int from) {
            return Figures{query.value(from).toLongLong(), query.value(from + 1).toLongLong(),
                           query.value(from + 2).toLongLong(), query.value(from + 3).toLongLong()};
        };
        notices.append({Notice{query.value(0).toString(), query.value(1).toInt(), figures(2), figures(6)},
                        query.value(10).toBool()});
    }
    return notices;
}

} // namespace

QString text(const Notice &notice)
{
    const MoneyFormatter money;
    const Figures told = notice.told();
    QStringList due;
    if (told.dueHere > 0) {
        due << QCoreApplication::translate("PaidTwiceNotices", "верните оплату этого терминала, %1 ₽")
                   .arg(money.formatMoney(told.dueHere));
    }
    if (told.dueElsewhere > 0) {
        due << QCoreApplication::translate("PaidTwiceNotices", "оплату другого терминала, %1 ₽, возвращают на нём")
                   .arg(money.formatMoney(told.dueElsewhere));
    }
    const QString paid = PaidElsewhere::paidTwiceText(notice.orderNumber, told.paidHere, told.paidElsewhere);
    return due.isEmpty() ? paid : paid + QStringLiteral(": ") + due.join(QStringLiteral("; "));
}

int record(const QString &terminalUuid)
{
    if (terminalUuid.isEmpty())
        return 0;
    const QList<TwicePaidReceipt> receipts = receiptsPaidTwice();
    const QHash<QString, QHash<QString, qint64>> back = givenBack();
    // One notice per order, however many of its receipts were paid twice.
    QHash<QString, Notice> notices;
    QStringList orders;
    for (const TwicePaidReceipt &receipt : receipts) {
        auto found = notices.find(receipt.orderUuid);
        if (found == notices.end()) {
            orders << receipt.orderUuid;
            found = notices.insert(receipt.orderUuid, Notice{receipt.orderUuid, receipt.orderNumber, {}, {}});
        }
        const Figures figures = figuresOf(receipt, terminalUuid, back.value(receipt.receiptUuid));
        found->whole.paidHere += figures.paidHere;
        found->whole.paidElsewhere += figures.paidElsewhere;
        found->whole.dueHere += figures.dueHere;
        found->whole.dueElsewhere += figures.dueElsewhere;
    }
    if (orders.isEmpty())
        return 0;
    QHash<QString, StoredNotice> stored;
    for (const StoredNotice &known : storedNotices())
        stored.insert(known.notice.orderUuid, known);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int told = 0;
    SqlTransaction transaction;
    for (const QString &orderUuid : std::as_const(orders)) {
        Notice notice = notices.value(orderUuid);
        const Figures &whole = notice.whole;
        // Kept as before for readers of the single side and sum.
        const QVariantList figures{notice.orderNumber, whole.paidHere,     whole.paidElsewhere, whole.dueHere,
                                   whole.dueElsewhere, whole.dueHere > 0, whole.dueHere + whole.dueElsewhere};
        const auto known = stored.constFind(orderUuid);
        // Given back before it was ever told: nothing to tell.
        if (known == stored.cend() && notice.settled())
            continue;
        if (known == stored.cend()) {
            AsyncSQLQuery::execHere(QStringLiteral("INSERT INTO paid_twice_notice (order_number, paid_here, paid_elsewhere, "
                                                   "due_here, due_elsewhere, return_here, return_amount, order_uuid, created_at) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                    figures + QVariantList{orderUuid, now});
        } else {
            // Acknowledged, yet more is due back than it covered: told again, with that alone.
            const bool again = !known->waiting && whole.owesBeyond(known->notice.acknowledged);
            if (whole == known->notice.whole && !again)
                continue;
            AsyncSQLQuery::execHere(QStringLiteral("UPDATE paid_twice_notice SET order_number = ?, paid_here = ?, "
                                                   "paid_elsewhere = ?, due_here = ?, due_elsewhere = ?, return_here = ?, "
                                                   "return_amount = ?, acknowledged_at = CASE WHEN ? THEN NULL ELSE "
                                                   "acknowledged_at END WHERE order_uuid = ?"),
                                    figures + QVariantList{again, orderUuid});
            notice.acknowledged = known->notice.acknowledged;
            // Given back: nothing more to tell.
            if ((!known->waiting && !again) || notice.settled())
                continue;
        }
        ++told;
        ZT_LOG(QStringLiteral("order %1 paid here and on another terminal: %2").arg(orderUuid, text(notice)), "record",
               Logger::Warning);
    }
    transaction.commit();
    if (told > 0) {
        // Stored, not yet on screen.
        CrashPoint::hit(QStringLiteral("stored:paid_twice"));
    }
    return told;
}

QList<Notice> pending()
{
    QList<Notice> notices;
    for (const StoredNotice &stored : storedNotices()) {
        if (stored.waiting && !stored.notice.settled())
            notices << stored.notice;
    }
    return notices;
}

QList<Notice> owedHere()
{
    QList<Notice> notices;
    for (const StoredNotice &stored : storedNotices()) {
        if (stored.notice.whole.dueHere > 0)
            notices << stored.notice;
    }
    return notices;
}

QMap<QString, qint64> dueHere(const QString &orderUuid, const QString &terminalUuid)
{
    const QHash<QString, QHash<QString, qint64>> back = givenBack();
    QMap<QString, qint64> due;
    for (const TwicePaidReceipt &receipt : receiptsPaidTwice()) {
        if (receipt.orderUuid != orderUuid)
            continue;
        const qint64 amount = figuresOf(receipt, terminalUuid, back.value(receipt.receiptUuid)).dueHere;
        if (amount > 0)
            due.insert(receipt.receiptUuid, amount);
    }
    return due;
}

void acknowledge(const Notice &shown, int userId)
{
    const Figures &covered = shown.whole;
    AsyncSQLQuery::execHere(
        QStringLiteral("UPDATE paid_twice_notice SET acknowledged_at = ?, acknowledged_by = ?, acknowledged_paid_here = ?, "
                       "acknowledged_paid_elsewhere = ?, acknowledged_due_here = ?, acknowledged_due_elsewhere = ? "
                       "WHERE order_uuid = ? AND acknowledged_at IS NULL"),
        {QDateTime::currentSecsSinceEpoch(), userId, covered.paidHere, covered.paidElsewhere, covered.dueHere,
         covered.dueElsewhere, shown.orderUuid});
}

} // namespace PaidTwiceNotices
