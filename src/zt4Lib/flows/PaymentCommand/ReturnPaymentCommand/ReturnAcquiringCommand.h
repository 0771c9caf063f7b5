#pragma once

#include "ReturnCommand.h"
#include "records/ReceiptPayment.h"

#include <QList>
#include <QString>

// Refunds the payments of this run's return receipt through the acquiring
// service, one after another. Each refund is journalled as "sent" before the
// request goes to the terminal, and its operation is stored on its return
// payment as soon as the terminal has answered; a payment a return cut short
// has refunded already is never refunded again, unless an undo cut short
// charged it again: then that charge is refunded. down() charges every
// refund again on the sale receipt, each charge journalled as "sent" before
// the request, storing each new operation on the sale payment it replaces; a
// charge that fails stops it and is answered, so the return stays in force
// rather than be taken back over money still refunded. A charge the cashier
// confirmed without the terminal's operation is never refunded through the
// terminal: the return is refused and the cashier refunds it by hand.
class ReturnAcquiringCommand : public ReturnCommand
{
public:
    // One refund: a payment of the return receipt.
    struct RefundAcquiringTask
    {
        int paymentTypeId = 0;
        int legalEntityId = 0;
        double amount = 0;
        // The sale's operation being refunded.
        QString systemUuid;
        QString receiptUuid;
        QString paymentUuid;
        // Set once the terminal answered with an operation.
        bool refunded = false;
        // The refund's operation, which a charge made to undo it names.
        QString refundOperation;
    };

    ReturnAcquiringCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("ReturnAcquiringCommand"); }

    static QString chargeAgainFailedText();

private:
    FlowResult refundAll();
    FlowResult chargeAgain();
    // Refunds the pending tasks in order; raises the first failure.
    void nextAcquiring();
    // Charges the done refunds again, first to last; raises the first failure.
    void nextPurchase();
    // Raises the refusal of a pending refund of a charge whose operation nobody knows.
    void refuseUnknownCharges() const;

    QList<RefundAcquiringTask> m_pending;
    QList<RefundAcquiringTask> m_done;
    QList<ReceiptPayment> m_returnPayments;
};
