#pragma once

#include "IPaymentCommand.h"
#include "records/Receipt.h"
#include "records/ReceiptPayment.h"

#include <QList>
#include <QString>

class IFiscalKktService;
class LogicService;
class ReceiptModel;
class ReceiptPaymentModel;

// Cancels receipts printed in advance and not paid: a return of the whole
// receipt on the register, then the receipt flagged as waiting for
// correction and its payments soft-deleted, both queued. The register's
// return is the point of no return: down() never brings back the payments
// of a receipt cancelled on the register.
class PrintCancelReceiptKktCommand : public IPaymentCommand
{
public:
    PrintCancelReceiptKktCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override;
    bool passedPointOfNoReturn() const override { return m_returned; }

private:
    FlowResult cancel();
    FlowResult restore();
    // Cancels the queued receipts, front first; raises the first failure.
    void nextKkt();
    // Whether the register already holds a return of the receipt.
    bool alreadyReturned(const Receipt &receipt) const;

    IFiscalKktService *m_fiscal;
    ReceiptModel *m_receipts;
    ReceiptPaymentModel *m_payments;
    QString m_receiptUuid;
    QList<Receipt> m_queue;
    QList<ReceiptPayment> m_cancelledPayments;
    // Set once the register holds a return made by this command.
    bool m_returned = false;
};
