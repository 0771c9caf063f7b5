#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One request to a card terminal as this terminal journals it: written as
// "sent" before the request goes out, completed with the terminal's answer as
// soon as it arrives. An operation left "sent" was cut short: whether the
// money moved is not known here.
struct CardOperation
{
    QString uuid;
    QString type;  // kPurchase or kRefund
    QString state; // kSent, kApproved, kDeclined, kConfirmed, kDropped, kRefunded
    QString orderUuid;
    QString receiptUuid;
    QString paymentUuid;
    int paymentTypeId = 0;
    int legalEntityId = 0;
    qint64 amount = 0;
    // The terminal's operation; empty while unanswered, or when the cashier
    // confirmed it and the terminal could not name it.
    QString systemUuid;
    // For a refund: the purchase it gives back; for a return's charge again:
    // the refund it takes back.
    QString saleSystemUuid;
    QString answer;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;

    // The money stands: approved by the terminal, or confirmed by the cashier.
    bool charged() const;
};

// The card operation journal. Pool work: each call runs on the calling
// thread's connection, inside the CommandTransaction it holds.
namespace CardOperations {

inline const QString kPurchase = QStringLiteral("purchase");
inline const QString kRefund = QStringLiteral("refund");
inline const QString kSent = QStringLiteral("sent");
inline const QString kApproved = QStringLiteral("approved");
inline const QString kDeclined = QStringLiteral("declined");
// Left "sent" and confirmed by the cashier as charged.
inline const QString kConfirmed = QStringLiteral("confirmed");
// Left "sent" and answered by the cashier as never charged.
inline const QString kDropped = QStringLiteral("dropped");
// A purchase given back by a refund.
inline const QString kRefunded = QStringLiteral("refunded");

// A new operation of the kind, "sent", for a payment row.
CardOperation sent(const QString &type, const QString &orderUuid, const QString &receiptUuid,
                   const QString &paymentUuid, int paymentTypeId, int legalEntityId, qint64 amount);
// Completes the operation with the terminal's answer: approved when it
// carries an operation, declined when it does not.
void answered(CardOperation &operation, const QJsonObject &answer);

void store(const CardOperation &operation);
// Stores the operation "sent" on its own, passes the crash point (none when
// empty), then sends the request and completes the operation with its answer.
// A request that fails is stored declined and its failure raised again.
void request(CardOperation &operation, const QString &crashPoint, const std::function<QJsonObject()> &send);
// The operations of these receipts, oldest first.
QList<CardOperation> ofReceipts(const QStringList &receiptUuids);
// The operations of one order, oldest first.
QList<CardOperation> ofOrder(const QString &orderUuid);
// Orders with an operation left "sent".
QStringList ordersWithSent();

} // namespace CardOperations
