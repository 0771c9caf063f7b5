#include "FiscalTasks.h"

#include "db/AsyncSQLQuery.h"
#include "records/ReceiptFiscal.h"
#include "records/ReceiptItem.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QSqlQuery>
#include <QUuid>

namespace FiscalTasks {

namespace {

const QString kColumns = QStringLiteral(
    "uuid, receipt_uuid, type, state, legal_entity_id, kkt_uuid, kkt_name, total, doc_number, created_at, updated_at, lines");

QList<FiscalTask> read(QSqlQuery query)
{
    QList<FiscalTask> list;
    while (query.next()) {
        FiscalTask task;
        task.uuid = query.value(0).toString();
        task.receiptUuid = query.value(1).toString();
        task.type = query.value(2).toString();
        task.state = query.value(3).toString();
        task.legalEntityId = query.value(4).toInt();
        task.kktUuid = query.value(5).toString();
        task.kktName = query.value(6).toString();
        task.total = query.value(7).toLongLong();
        task.docNumber = query.value(8).toInt();
        task.createdAt = query.value(9).toLongLong();
        task.updatedAt = query.value(10).toLongLong();
        task.lines = query.value(11).toByteArray();
        list.append(task);
    }
    return list;
}

} // namespace

FiscalTask sent(const QString &receiptUuid, const QString &type, int legalEntityId, const QString &kktUuid,
                const QString &kktName, qint64 total)
{
    FiscalTask task;
    task.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    task.receiptUuid = receiptUuid;
    task.type = type;
    task.state = kSent;
    task.legalEntityId = legalEntityId;
    task.kktUuid = kktUuid;
    task.kktName = kktName;
    task.total = total;
    task.createdAt = task.updatedAt = QDateTime::currentMSecsSinceEpoch();
    QSqlQuery query = AsyncSQLQuery::execHere(
        QStringLiteral("SELECT * FROM receipt_item WHERE receipt_uuid = ? AND deleted_at IS NULL ORDER BY created_at, rowid"),
        {receiptUuid});
    QJsonArray lines;
    while (query.next()) {
        ReceiptItem line;
        line.fromRow(query);
        lines.append(line.toJson());
    }
    task.lines = QJsonDocument(lines).toJson(QJsonDocument::Compact);
    return task;
}

void store(const FiscalTask &task)
{
    AsyncSQLQuery::exec(QStringLiteral("INSERT OR REPLACE INTO fiscal_task (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(kColumns),
                        {task.uuid, task.receiptUuid, task.type, task.state, task.legalEntityId, task.kktUuid,
                         task.kktName, task.total, task.docNumber, task.createdAt, task.updatedAt,
                         task.lines.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(task.lines))})
        .waitForFinished();
}

QList<FiscalTask> unfinished(const QString &receiptUuid)
{
    if (receiptUuid.isEmpty())
        return {};
    return read(AsyncSQLQuery::exec(QStringLiteral("SELECT %1 FROM fiscal_task WHERE receipt_uuid = ? AND state = ? "
                                                   "ORDER BY created_at, rowid")
                                        .arg(kColumns),
                                    {receiptUuid, kSent})
                    .result());
}

QList<FiscalTask> withDocument(const QString &kktUuid, int docNumber)
{
    return read(AsyncSQLQuery::exec(QStringLiteral("SELECT %1 FROM fiscal_task WHERE kkt_uuid = ? AND doc_number = ? "
                                                   "ORDER BY created_at, rowid")
                                        .arg(kColumns),
                                    {kktUuid, docNumber})
                    .result());
}

QString holderOfDocument(int legalEntityId, int docNumber, const QString &receiptUuid, const QString &terminalUuid)
{
    // A record heard before its receipt counts too: it may be the legal entity's.
    QSqlQuery query = AsyncSQLQuery::exec(QStringLiteral("SELECT ifnull(f.terminal_uuid, ''), ifnull(o.number, 0) FROM receipt_fiscal f "
                                                         "LEFT JOIN receipt r ON r.uuid = f.receipt_uuid "
                                                         "LEFT JOIN `order` o ON o.uuid = r.order_uuid "
                                                         "WHERE f.kkt_doc_number = ? AND f.receipt_uuid <> ? "
                                                         "AND (r.uuid IS NULL OR r.legal_entity_id = ?) LIMIT 1"),
                                          {docNumber, receiptUuid, legalEntityId})
                          .result();
    if (!query.next())
        return {};
    return receiptName(query.value(1).toInt(), !terminalUuid.isEmpty() && query.value(0).toString() == terminalUuid);
}

QString receiptName(int orderNumber, bool here)
{
    if (orderNumber > 0)
        return here ? QObject::tr("чек заказа №%1 этого терминала").arg(orderNumber)
                    : QObject::tr("чек заказа №%1 другого терминала").arg(orderNumber);
    return here ? QObject::tr("чек этого терминала") : QObject::tr("чек другого терминала");
}

QList<ReceiptItem> soldLines(const QString &receiptUuid)
{
    QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT lines FROM fiscal_task WHERE receipt_uuid = ? AND type = ? "
                                                             "AND state IN (?, ?) AND lines IS NOT NULL "
                                                             "ORDER BY created_at DESC, rowid DESC LIMIT 1"),
                                              {receiptUuid, ReceiptFiscal::TYPE_SELL, kDone, kConfirmed});
    QList<ReceiptItem> lines;
    if (!query.next())
        return lines;
    const QJsonArray rows = QJsonDocument::fromJson(query.value(0).toByteArray()).array();
    for (const QJsonValue &row : rows) {
        ReceiptItem line;
        line.fromJson(row.toObject());
        lines << line;
    }
    return lines;
}

QStringList receiptsWithUnfinished(const QStringList &receiptUuids)
{
    QStringList found;
    for (const QString &receipt : receiptUuids) {
        if (!unfinished(receipt).isEmpty())
            found << receipt;
    }
    return found;
}

} // namespace FiscalTasks
