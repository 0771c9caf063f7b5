#pragma once

#include "IFlow.h"
#include "PaymentCommand/PaymentCommandRunner.h"

// Cancels a receipt printed in advance with a return on the register, then
// queues the outcome for the back office.
class PrintedReceiptCancelFlow : public IFlow
{
public:
    PrintedReceiptCancelFlow(AppEnv *env, const AppServices &services, const QJsonObject &args);

    QFuture<FlowResult> run() override;

    QStringList queue() const { return m_runner.names(); }

private:
    PaymentCommandRunner m_runner;
};
