#include "CardOperations.h"

#include "CommandTransaction.h"
#include "core/CrashPoint.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QUuid>

bool CardOperation::charged() const
{
    return type == CardOperations::kPurchase &&
           (state == CardOperations::kApproved || state == CardOperations::kConfirmed);
}

namespace CardOperations {

namespace {

const QString kColumns = QStringLiteral(
    "uuid, type, state, order_uuid, receipt_uuid, payment_uuid, payment_type_id, legal_entity_id, amount, "
    "system_uuid, sale_system_uuid, answer, created_at, updated_at");

QList<CardOperation> read(QSqlQuery query)
{
    QList<CardOperation> list;
    while (query.next()) {
        CardOperation operation;
        operation.uuid = query.value(0).toString();
        operation.type = query.value(1).toString();
        operation.state = query.value(2).toString();
        operation.orderUuid = query.value(3).toString();
        operation.receiptUuid = query.value(4).toString();
        operation.paymentUuid = query.value(5).toString();
        operation.paymentTypeId = query.value(6).toInt();
        operation.legalEntityId = query.value(7).toInt();
        operation.amount = query.value(8).toLongLong();
        operation.systemUuid = query.value(9).toString();
        operation.saleSystemUuid = query.value(10).toString();
        operation.answer = query.value(11).toString();
        operation.createdAt = query.value(12).toLongLong();
        operation.updatedAt = query.value(13).toLongLong();
        list.append(operation);
    }
    return list;
}

} // namespace

CardOperation sent(const QString &type, const QString &orderUuid, const QString &receiptUuid,
                   const QString &paymentUuid, int paymentTypeId, int legalEntityId, qint64 amount)
{
    CardOperation operation;
    operation.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    operation.type = type;
    operation.state = kSent;
    operation.orderUuid = orderUuid;
    operation.receiptUuid = receiptUuid;
    operation.paymentUuid = paymentUuid;
    operation.paymentTypeId = paymentTypeId;
    operation.legalEntityId = legalEntityId;
    operation.amount = amount;
    operation.createdAt = operation.updatedAt = QDateTime::currentSecsSinceEpoch();
    return operation;
}

void answered(CardOperation &operation, const QJsonObject &answer)
{
    operation.systemUuid = answer.value(QStringLiteral("systemUuid")).toString();
    operation.state = operation.systemUuid.isEmpty() ? kDeclined : kApproved;
    operation.answer = QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    operation.updatedAt = QDateTime::currentSecsSinceEpoch();
}

void store(const CardOperation &operation)
{
    AsyncSQLQuery::exec(QStringLiteral("INSERT OR REPLACE INTO card_operation (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(kColumns),
                        {operation.uuid, operation.type, operation.state, operation.orderUuid, operation.receiptUuid,
                         operation.paymentUuid, operation.paymentTypeId, operation.legalEntityId, operation.amount,
                         operation.systemUuid, operation.saleSystemUuid, operation.answer, operation.createdAt,
                         operation.updatedAt})
        .waitForFinished();
}

void request(CardOperation &operation, const QString &crashPoint, const std::function<QJsonObject()> &send)
{
    {
        CommandTransaction transaction;
        store(operation);
        transaction.commit();
    }
    if (!crashPoint.isEmpty())
        CrashPoint::hit(crashPoint);
    QJsonObject answer;
    try {
        answer = send();
    } catch (const AppException &) {
        operation.state = kDeclined;
        operation.updatedAt = QDateTime::currentSecsSinceEpoch();
        try {
            CommandTransaction transaction;
            store(operation);
            transaction.commit();
        } catch (const AppException &e) {
            Logger::debugInfo(AsyncSQLQuery::failureText(e), ZT_FILE, "request", __LINE__, Logger::Warning);
        }
        throw;
    }
    answered(operation, answer);
}

QList<CardOperation> ofReceipts(const QStringList &receiptUuids)
{
    QList<CardOperation> list;
    for (const QString &receipt : receiptUuids) {
        if (receipt.isEmpty())
            continue;
        list << read(AsyncSQLQuery::exec(QStringLiteral("SELECT %1 FROM card_operation WHERE receipt_uuid = ? "
                                                        "ORDER BY created_at, rowid")
                                              .arg(kColumns),
                                          {receipt})
                         .result());
    }
    return list;
}

QList<CardOperation> ofOrder(const QString &orderUuid)
{
    if (orderUuid.isEmpty())
        return {};
    return read(AsyncSQLQuery::exec(
                    QStringLiteral("SELECT %1 FROM card_operation WHERE order_uuid = ? ORDER BY created_at, rowid").arg(kColumns),
                    {orderUuid})
                    .result());
}

QStringList ordersWithSent()
{
    QSqlQuery query = AsyncSQLQuery::exec(QStringLiteral("SELECT DISTINCT order_uuid FROM card_operation WHERE state = ?"),
                                          {kSent})
                          .result();
    QStringList orders;
    while (query.next())
        orders << query.value(0).toString();
    return orders;
}

} // namespace CardOperations
