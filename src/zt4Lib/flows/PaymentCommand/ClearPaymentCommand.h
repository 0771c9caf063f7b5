#pragma once

#include "IPaymentCommand.h"
#include "records/ReceiptPayment.h"

class ReceiptPaymentModel;

// Soft-deletes the payments already recorded on the receipts being paid, so
// that the new attempt's payments replace them; down() brings them back.
class ClearPaymentCommand : public IPaymentCommand
{
public:
    ClearPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> up() override;
    QFuture<FlowResult> down() override;
    QString getName() const override { return QStringLiteral("clearPaymentCommand"); }

    // The payments up() soft-deleted, as written.
    QList<ReceiptPayment> clearedPayments() const { return m_clearedPayments; }

private:
    FlowResult clear();
    FlowResult restore();

    QString m_receiptUuid;
    QList<ReceiptPayment> m_clearedPayments;
    ReceiptPaymentModel *m_paymentStore;
};
