#include "PaidElsewhere.h"

#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kDeletedReason = QStringLiteral("paid elsewhere");

struct StoredLine
{
    ReceiptItem item;
    bool writtenHere = false;
};

} // namespace

QString PaidElsewhere::text(int orderNumber)
{
    return QCoreApplication::translate("PaidElsewhere", "Заказ №%1 оплачен на другом терминале").arg(orderNumber);
}

QList<int> PaidElsewhere::leave(AppEnv *env, const QSet<QString> &receipts, const QSet<QString> &differed)
{
    QList<int> numbers;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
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
            QStringLiteral("SELECT i.*, EXISTS (SELECT 1 FROM sync s WHERE s.entity_uuid = i.uuid) AS written_here "
                           "FROM receipt_item i WHERE i.receipt_uuid = ? AND ifnull(i.deleted_at, 0) = 0"),
            {receipt});
        QList<StoredLine> lines;
        while (query.next()) {
            StoredLine line;
            line.item.fromRow(query);
            line.writtenHere = query.value(QStringLiteral("written_here")).toBool();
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
        std::sort(candidates.begin(), candidates.end(), [](const StoredLine &a, const StoredLine &b) {
            return a.item.created_at > b.item.created_at;
        });
        for (const StoredLine &line : std::as_const(candidates)) {
            if (kept <= paid)
                break;
            if (line.item.total <= kept - paid) {
                late << line.item;
                kept -= line.item.total;
            }
        }
        // This terminal's own changes of the receipt that wait in the queue
        // were refused by the payer: they never go to the back office.
        QSqlQuery waiting = AsyncSQLQuery::execHere(
            QStringLiteral("SELECT uuid FROM sync WHERE is_sync = 0 AND entity_uuid IN (SELECT ? UNION ALL "
                           "SELECT uuid FROM receipt_item WHERE receipt_uuid = ? UNION ALL "
                           "SELECT c.uuid FROM receipt_item_recipe_change c JOIN receipt_item i "
                           "ON i.uuid = c.receipt_item_uuid WHERE i.receipt_uuid = ?)"),
            {receipt, receipt, receipt});
        QStringList refused;
        while (waiting.next())
            refused << waiting.value(0).toString();
        if (!refused.isEmpty()) {
            ZT_LOG(QStringLiteral("%1 waiting changes of receipt %2, paid on another terminal, dropped")
                       .arg(refused.size())
                       .arg(receipt),
                   "leave", Logger::Warning);
            env->syncModel.synced(refused).waitForFinished();
        }
        if (!late.isEmpty())
            numbers << number;
        if (late.isEmpty() && !differed.contains(receipt))
            continue;
        QSet<QString> leaving;
        for (ReceiptItem &item : late) {
            leaving.insert(item.uuid);
            item.set_deleted_at(now);
            item.set_deleted_reason(kDeletedReason);
            item.set_updated_at(now);
            ZT_LOG(QStringLiteral("line %1 left receipt %2, paid on another terminal").arg(item.uuid, receipt), "leave",
                   Logger::Warning);
        }
        // The payer's version goes again, newer than this terminal's late one.
        QList<ReceiptItem> items = late;
        for (StoredLine &line : lines) {
            if (leaving.contains(line.item.uuid))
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
    }
    return numbers;
}
