#include "PaidElsewhere.h"

#include "core/Logger.h"
#include "core/MoneyFormatter.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "models/HeardRows.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "services/received/LateOrders.h"
#include "services/received/ReceivedRowCheck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace {

// A line made here is queued whole, with its receipt; another's line a
// recalculation queued again here carries its figures alone, or, the first
// time, goes whole as a line heard (HeardRows), which it stays.
const QString kWhole = QStringLiteral("json_valid(s.body) AND json_extract(s.body, '$.receipt_uuid') IS NOT NULL AND ")
    + HeardRows::notHeard(QStringLiteral("s.entity_uuid"));

struct StoredLine
{
    ReceiptItem item;
    bool writtenHere = false;
    // When it was first queued whole here: lines made in one second are told apart by it.
    qint64 firstQueued = 0;
    // Queued whole before this terminal queued its receipt paid: made here. A sale queues every
    // line of its receipt again, a line it heard from the payer too, so that alone is no sign.
    bool madeHere = false;
    // Carried whole by the payer's word: its payment covers it, however new.
    bool payers = false;
};

// The first paid or fiscal version of the line's receipt this terminal queued; 0 for none.
const QString kPaidQueued = QStringLiteral(
    "(SELECT ifnull(min(p.id), 0) FROM sync p WHERE p.entity_uuid = i.receipt_uuid AND json_valid(p.body) "
    "AND (ifnull(json_extract(p.body, '$.is_paid'), 0) <> 0 OR ifnull(json_extract(p.body, '$.is_fiscal'), 0) <> 0))");

} // namespace

QString PaidElsewhere::text(int orderNumber)
{
    return QCoreApplication::translate("PaidElsewhere",
                                       "Заказ №%1 оплачен на другом терминале: изменения, сделанные здесь после "
                                       "оплаты, не приняты")
        .arg(orderNumber);
}

QString PaidElsewhere::unprovenText(int orderNumber)
{
    return QCoreApplication::translate("PaidElsewhere",
                                       "Заказ №%1: оплата на другом терминале не подтверждена платежами, заказ остаётся открытым")
        .arg(orderNumber);
}

QString PaidElsewhere::paidTwiceText(int orderNumber, qint64 paidHere, qint64 paidElsewhere)
{
    const MoneyFormatter money;
    return QCoreApplication::translate("PaidElsewhere",
                                       "Заказ №%1 оплачен дважды: на этом терминале %2 ₽, на другом %3 ₽. Нужен возврат")
        .arg(orderNumber)
        .arg(money.formatMoney(paidHere), money.formatMoney(paidElsewhere));
}

QStringList PaidElsewhere::leave(AppEnv *env, const ReceivedRowCheck &check, QStringList *lateOrders)
{
    // A receipt paid here and elsewhere too is told by a lasting notice (PaidTwiceNotices), found from
    // the stored payments.
    QStringList told;
    for (const QString &order : check.ordersLeftOpen()) {
        QSqlQuery query =
            AsyncSQLQuery::execHere(QStringLiteral("SELECT ifnull(number, 0) FROM `order` WHERE uuid = ?"), {order});
        if (query.next())
            told << unprovenText(query.value(0).toInt());
    }
    const QSet<QString> &receipts = check.receiptsSettledElsewhere();
    const QSet<QString> &differed = check.receiptsThatDiffered();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QSet<int> toldOrders;
    for (const QString &receipt : receipts) {
        QSqlQuery head = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT r.total_amount, ifnull(o.number, 0) FROM receipt r LEFT JOIN `order` o "
                           "ON o.uuid = r.order_uuid WHERE r.uuid = ?"),
            {receipt});
        if (!head.next())
            continue;
        const qint64 paid = head.value(0).toLongLong();
        const int number = head.value(1).toInt();

        QSqlQuery query = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT i.*, EXISTS (SELECT 1 FROM sync s WHERE s.entity_uuid = i.uuid AND %1) AS written_here, "
                           "(SELECT ifnull(min(s.id), 0) FROM sync s WHERE s.entity_uuid = i.uuid AND %1) AS first_queued, "
                           "%2 AS paid_queued FROM receipt_item i WHERE i.receipt_uuid = ? AND ifnull(i.deleted_at, 0) = 0")
                .arg(kWhole, kPaidQueued),
            {receipt});
        const QSet<QString> payers = check.payersLines(receipt);
        QList<StoredLine> lines;
        while (query.next()) {
            StoredLine line;
            line.item.fromRow(query);
            line.writtenHere = query.value(QStringLiteral("written_here")).toBool();
            line.firstQueued = query.value(QStringLiteral("first_queued")).toLongLong();
            const qint64 paidQueued = query.value(QStringLiteral("paid_queued")).toLongLong();
            line.madeHere = line.writtenHere && paidQueued > 0 && line.firstQueued < paidQueued;
            line.payers = payers.contains(line.item.uuid);
            lines << line;
        }
        // The payer's payments are the receipt: where this terminal's lines
        // exceed them, its newest lines that fit the excess came too late.
        QList<ReceiptItem> late;
        qint64 kept = 0;
        QList<StoredLine> candidates;
        for (const StoredLine &line : std::as_const(lines)) {
            kept += line.item.total;
            if (line.writtenHere)
                candidates << line;
        }
        // Lines the payer's word does not carry leave first, then lines made here; a line the payer
        // made leaves only where none of those fits (the queue keeps so many sent changes, an old
        // line's first may be gone).
        std::sort(candidates.begin(), candidates.end(), [](const StoredLine &a, const StoredLine &b) {
            if (a.payers != b.payers)
                return b.payers;
            if (a.madeHere != b.madeHere)
                return a.madeHere;
            return a.item.created_at != b.item.created_at ? a.item.created_at > b.item.created_at
                                                          : a.firstQueued > b.firstQueued;
        });
        for (const StoredLine &line : std::as_const(candidates)) {
            if (kept <= paid)
                break;
            if (line.item.total <= kept - paid) {
                late << line.item;
                kept -= line.item.total;
            }
        }
        // This terminal's own changes of the receipt still waiting in the
        // queue stay there; the payer's version is queued after them, newer,
        // so the payer's stands wherever they arrive.
        QSqlQuery waiting = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT entity_uuid = ? AND json_valid(body) "
                           "AND ifnull(json_extract(body, '$.is_paid'), 0) <> 0 FROM sync "
                           "WHERE is_sync = 0 AND entity_uuid IN (SELECT ? UNION ALL "
                           "SELECT uuid FROM receipt_item WHERE receipt_uuid = ? UNION ALL "
                           "SELECT c.uuid FROM receipt_item_recipe_change c JOIN receipt_item i "
                           "ON i.uuid = c.receipt_item_uuid WHERE i.receipt_uuid = ?)"),
            {receipt, receipt, receipt, receipt});
        bool waitingHere = false;
        // The payer's version already queued here, after this terminal's changes
        // (another road brought the payment first): nothing more is overridden.
        bool payersAgain = false;
        while (waiting.next()) {
            waitingHere = true;
            payersAgain = payersAgain || waiting.value(0).toBool();
        }
        waiting.finish();
        const bool overridden = waitingHere && !payersAgain;
        // Lines written here that the payer's version, as the back office keeps it, removed.
        bool leftHere = false;
        const QSet<QString> left = check.linesLeft(receipt);
        if (!left.isEmpty()) {
            QJsonArray uuids;
            for (const QString &uuid : left)
                uuids.append(uuid);
            QSqlQuery written = AsyncSQLQuery::execHere(
                QStringLiteral("SELECT 1 FROM sync WHERE entity_uuid IN (SELECT value FROM json_each(?)) LIMIT 1"),
                {QString::fromUtf8(QJsonDocument(uuids).toJson(QJsonDocument::Compact))});
            leftHere = written.next();
        }
        // Told whenever the payer's version overrode a change made here: a discount or a price
        // still waiting to leave. A late line is no such change: it becomes an order of its own,
        // told by its lasting notice. Once per order, however many of its receipts.
        if ((overridden || leftHere) && !toldOrders.contains(number)) {
            toldOrders.insert(number);
            told << text(number);
        }
        if (late.isEmpty() && !overridden && !differed.contains(receipt))
            continue;
        QSet<QString> leaving;
        for (const ReceiptItem &item : std::as_const(late))
            leaving.insert(item.uuid);
        // The payer's version goes again, newer than this terminal's late one. A line heard from
        // another terminal that the payer's word does not carry is not this terminal's to stamp
        // newer: its maker, or the payer moving it out, has the word on it.
        QList<ReceiptItem> items;
        for (StoredLine &line : lines) {
            if (leaving.contains(line.item.uuid) || (!line.writtenHere && !line.payers))
                continue;
            line.item.set_updated_at(now);
            line.item.markAllChanged();
            items << line.item;
        }
        QSqlQuery stored = AsyncSQLQuery::execHere(QStringLiteral("SELECT * FROM receipt WHERE uuid = ?"), {receipt});
        QList<Receipt> receiptRows;
        if (stored.next()) {
            Receipt row;
            row.fromRow(stored);
            row.set_updated_at(now);
            row.markAllChanged();
            receiptRows << row;
        }
        stored.finish();
        env->receiptItemModel.insert(items).waitForFinished();
        env->receiptModel.insert(receiptRows).waitForFinished();
        env->syncModel.insertV2(receiptRows).waitForFinished();
        env->syncModel.insertV2(items).waitForFinished();
        const QStringList made = LateOrders::moveLines(env, receipt, late, now);
        if (lateOrders)
            *lateOrders += made;
    }
    return told;
}

