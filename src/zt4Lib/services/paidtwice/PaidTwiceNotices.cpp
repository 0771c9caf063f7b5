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
    QString orderUuid;
    int orderNumber = 0;
    QList<PaidTwice::Payer> payers;
};

// Receipts of sale whose live payments come from two terminals and exceed the receipt,
// of orders without a notice yet.
QList<TwicePaidReceipt> receiptsPaidTwice()
{
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral(
        "SELECT p.receipt_uuid, r.order_uuid, ifnull(o.number, 0), p.terminal_uuid, min(ifnull(p.created_at, 0)), "
        "sum(ifnull(p.amount, 0)) FROM receipt_payment p JOIN receipt r ON r.uuid = p.receipt_uuid "
        "LEFT JOIN `order` o ON o.uuid = r.order_uuid "
        "WHERE ifnull(p.deleted_at, 0) = 0 AND ifnull(p.terminal_uuid, '') <> '' AND ifnull(r.order_uuid, '') <> '' "
        "AND ifnull(r.type, '') <> 'return' "
        "AND NOT EXISTS (SELECT 1 FROM paid_twice_notice n WHERE n.order_uuid = r.order_uuid) "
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
            found = byReceipt.insert(receipt, {query.value(1).toString(), query.value(2).toInt(), {}});
        }
        PaidTwice::count(found->payers, query.value(3).toString(), query.value(4).toLongLong(), query.value(5).toLongLong());
    }
    QList<TwicePaidReceipt> receipts;
    for (const QString &receipt : std::as_const(order))
        receipts << byReceipt.value(receipt);
    return receipts;
}

} // namespace

QString text(const Notice &notice)
{
    const MoneyFormatter money;
    const QString due = notice.returnHere
        ? QCoreApplication::translate("PaidTwiceNotices", "верните оплату этого терминала, %1 ₽")
        : QCoreApplication::translate("PaidTwiceNotices", "оплату другого терминала, %1 ₽, возвращают на нём");
    return PaidElsewhere::paidTwiceText(notice.orderNumber, notice.paidHere, notice.paidElsewhere) + QStringLiteral(": ")
        + due.arg(money.formatMoney(notice.returnAmount));
}

int record(const QString &terminalUuid)
{
    if (terminalUuid.isEmpty())
        return 0;
    const QList<TwicePaidReceipt> receipts = receiptsPaidTwice();
    // One notice per order, however many of its receipts were paid twice.
    QHash<QString, Notice> notices;
    QStringList orders;
    for (const TwicePaidReceipt &receipt : receipts) {
        auto found = notices.find(receipt.orderUuid);
        if (found == notices.end()) {
            orders << receipt.orderUuid;
            found = notices.insert(receipt.orderUuid, Notice{receipt.orderUuid, receipt.orderNumber});
        }
        const QString version = PaidTwice::versionOf(receipt.payers);
        qint64 here = 0;
        qint64 elsewhere = 0;
        for (const PaidTwice::Payer &payer : receipt.payers)
            (payer.terminal == terminalUuid ? here : elsewhere) += payer.paid;
        found->paidHere += here;
        found->paidElsewhere += elsewhere;
        // The version that stands keeps its payment: the other one goes back.
        const bool returnHere = version != terminalUuid;
        found->returnHere = found->returnHere || returnHere;
        found->returnAmount += returnHere ? here : elsewhere;
    }
    if (orders.isEmpty())
        return 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    SqlTransaction transaction;
    for (const QString &orderUuid : std::as_const(orders)) {
        const Notice &notice = notices.value(orderUuid);
        AsyncSQLQuery::execHere(QStringLiteral("INSERT OR IGNORE INTO paid_twice_notice (order_uuid, order_number, paid_here, "
                                               "paid_elsewhere, return_here, return_amount, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                {notice.orderUuid, notice.orderNumber, notice.paidHere, notice.paidElsewhere,
                                 notice.returnHere ? 1 : 0, notice.returnAmount, now});
        ZT_LOG(QStringLiteral("order %1 paid here and on another terminal: %2").arg(orderUuid, text(notice)), "record",
               Logger::Warning);
    }
    transaction.commit();
    // Stored, not yet on screen.
    CrashPoint::hit(QStringLiteral("stored:paid_twice"));
    return int(orders.size());
}

QList<Notice> pending()
{
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT order_uuid, order_number, paid_here, paid_elsewhere, return_here, return_amount "
                       "FROM paid_twice_notice WHERE acknowledged_at IS NULL ORDER BY created_at, rowid"));
    QList<Notice> notices;
    while (query.next()) {
        notices << Notice{query.value(0).toString(), query.value(1).toInt(),      query.value(2).toLongLong(),
                          query.value(3).toLongLong(), query.value(4).toBool(), query.value(5).toLongLong()};
    }
    return notices;
}

void acknowledge(const QString &orderUuid, int userId)
{
    AsyncSQLQuery::execHere(
        QStringLiteral("UPDATE paid_twice_notice SET acknowledged_at = ?, acknowledged_by = ? WHERE order_uuid = ? "
                       "AND acknowledged_at IS NULL"),
        {QDateTime::currentSecsSinceEpoch(), userId, orderUuid});
}

} // namespace PaidTwiceNotices
