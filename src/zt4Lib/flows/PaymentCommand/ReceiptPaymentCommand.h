#pragma once

#include "IPaymentCommand.h"
#include "records/ReceiptPayment.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

class IDocsInBoxEgaisService;
class ReceiptModel;
class ReceiptPaymentModel;

// Records the entered payments: spreads them over the receipts being paid,
// writes one payment row per share and sets each receipt's paid sum.
// down() soft-deletes those rows and resets the receipts.
class ReceiptPaymentCommand : public IPaymentCommand
{
public:
    ReceiptPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("receiptPayment"); }
    // The pay-order rule's reason, a full disk's too.
    bool tellsReason() const override { return true; }

    // Spreads the payments over the receipts to pay; raises a TextException
    // when a cashless payment is more than what is due. Pool work.
    QJsonArray createJsonForPayment(QJsonArray payments);
    bool hasBlockItems();

    // The rows the last up() wrote.
    QList<ReceiptPayment> recordedPayments() const { return m_payments; }

    // One receipt's share of the payments, in the order they are spread.
    static QJsonArray spreadOverOne(const QJsonArray &payments, const QString &receiptUuid, qint64 due);
    // Every receipt's share of every payment: receipt uuid -> due, visited in
    // uuid order; each payment's shares add up to what it pays, the last
    // receipt taking the rounding remainder. A cashless payment goes only to
    // the receipts without a standing charge of its type (`charged`: receipt ->
    // payment types) when they can take it all.
    static QJsonArray spreadOverMany(const QJsonArray &payments, const QList<QPair<QString, qint64>> &dues,
                                     const QHash<QString, QSet<int>> &charged = {});
    // The entered payments less the card charges of a sale cut short that
    // still stand (payment type -> amount): a card payment entered again is
    // reduced by what its type has charged already.
    static QJsonArray withoutKeptCharges(const QJsonArray &payments, QHash<int, qint64> kept);

private:
    FlowResult pay();
    FlowResult undo();
    FlowResult insertInDB();

    IDocsInBoxEgaisService *m_egais;
    ReceiptModel *m_receiptStore;
    ReceiptPaymentModel *m_paymentStore;
    QString m_receiptUuid;
    QList<ReceiptPayment> m_payments;
};
