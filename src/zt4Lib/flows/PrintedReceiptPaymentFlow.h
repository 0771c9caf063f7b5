#pragma once

#include "IFlow.h"
#include "PaymentCommand/PaymentCommandRunner.h"
#include "PaymentCommand/PaymentScope.h"

#include <QJsonArray>

#include <memory>

// Pays a receipt printed in advance: through the card terminal when a
// payment's type has one, else by marking it paid; then the client's
// bonuses, the order's closing and the queue for the back office. A failure
// undoes the failed step first, then the ones before it. Out of touch with
// the point's other writers, the cashier is asked first.
class PrintedReceiptPaymentFlow : public IFlow
{
public:
    PrintedReceiptPaymentFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> run() override;

    // The names of the queued commands, in order.
    QStringList queue() const { return m_runner.names(); }

private:
    // Fixes the receipts to pay before the first step.
    static QFuture<FlowResult> fixReceipts(AppEnv *env, LogicService *logic, const std::shared_ptr<PaymentScope> &scope,
                                           const QString &receiptUuid);

    QJsonArray m_payment;
    PaymentCommandRunner m_runner;
};
