#include "PrintedReceiptCancelFlow.h"

#include "PaymentCommand/PrintCancelReceiptKktCommand.h"
#include "PaymentCommand/SyncPaymentCommand.h"
#include "PrintedReceiptFlowSupport.h"

PrintedReceiptCancelFlow::PrintedReceiptCancelFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("printed_receipt_cancel_flow")),
      m_runner(PrintedReceiptFlowSupport::options(services))
{
    m_runner.append(new PrintCancelReceiptKktCommand(env, services, args));
    m_runner.append(new SyncPaymentCommand(env, services, args));
}

QFuture<FlowResult> PrintedReceiptCancelFlow::run()
{
    return m_runner.run();
}
