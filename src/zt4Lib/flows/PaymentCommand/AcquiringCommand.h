#pragma once

#include "CardOperations.h"
#include "IPaymentCommand.h"
#include "records/Receipt.h"
#include "records/ReceiptPayment.h"

#include <QHash>
#include <QList>
#include <QString>

class LogicService;
class ReceiptModel;
class ReceiptPaymentModel;

// Charges the payments of the paid receipts through the acquiring service,
// one after another. Each charge is journalled as "sent" before the request
// goes to the terminal; its answer, the system uuid on its payment and the
// receipt marked paid are stored together as soon as the terminal has
// answered. A charge that fails refunds the charges made before it in the
// same run; down() refunds every charge, first to last, and restores the
// receipts. A payment whose charge stands from a sale cut short is never
// charged again. A card payment of a type some terminal takes, but no
// terminal of its receipt's legal entity, is refused before any charge; one
// of a type no terminal takes is taken as paid.
class AcquiringCommand : public IPaymentCommand
{
public:
    // One charge: a payment of a receipt.
    struct PayAcquiringTask
    {
        int paymentTypeId = 0;
        int legalEntityId = 0;
        double amount = 0;
        QString receiptUuid;
        QString paymentUuid;
        // Set once the terminal answered with an operation.
        QString systemUuid;
        bool charged = false;
        // Paid by a charge of a sale cut short: marks its receipt paid, never charged or refunded here.
        bool kept = false;
        // The journal row of the charge.
        QString operationUuid;
    };

    AcquiringCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override;

    // The refusal of a card payment the point's terminals take, but none for the receipt's legal entity.
    static QString noTerminalText(const QString &legalEntityName);

private:
    FlowResult charge();
    FlowResult refund();
    // Charges the pending tasks in order; raises the first failure.
    void nextAcquiring();
    // Refunds the done tasks first to last and restores their payments and
    // receipts; raises the first failure, leaving the rest as they are.
    void nextRefund();
    // The payment of a task as this command holds it.
    ReceiptPayment &paymentOf(const PayAcquiringTask &task);

    ReceiptModel *m_receipts;
    ReceiptPaymentModel *m_payments;
    QList<PayAcquiringTask> m_pending;
    QList<PayAcquiringTask> m_done;
    QList<ReceiptPayment> m_paymentList;
    // Each receipt as it was before this command first marked it paid.
    QHash<QString, Receipt> m_kept;
};
