#include "PrintedReceiptPaymentFlow.h"

#include "PaymentCommand/AcquiringCommand.h"
#include "PaymentCommand/BonusReplenishmentCommand.h"
#include "PaymentCommand/MarkAsPaidCommand.h"
#include "PaymentCommand/OutOfTouchQuestion.h"
#include "PaymentCommand/PaymentScope.h"
#include "PaymentCommand/PaymentsCommon.h"
#include "PaymentCommand/SyncPaymentCommand.h"
#include "PaymentCommand/TryCloseOrderCommand.h"
#include "PrintedReceiptFlowSupport.h"
#include "services/restore/RestoredCopy.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/logic/LogicService.h"

#include <QObject>

#include <memory>

PrintedReceiptPaymentFlow::PrintedReceiptPaymentFlow(AppEnv *env, const AppServices &services,
                                                     const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("printed_receipt_payment_flow")),
      m_payment(args.value(QStringLiteral("payment")).toArray()),
      m_runner(PrintedReceiptFlowSupport::options(services))
{
    const QList<int> terminals = acquiringService ? acquiringService->getAcquringPaymentTypes() : QList<int>();
    QList<IPaymentCommand *> commands;
    if (PaymentsCommon::haveAcquiring(m_payment, terminals))
        commands << new AcquiringCommand(env, services, args);
    else
        commands << new MarkAsPaidCommand(env, services, args);
    commands << new BonusReplenishmentCommand(env, services, args) << new TryCloseOrderCommand(env, services, args)
             << new SyncPaymentCommand(env, services, args);

    // The receipts are fixed before the first step: the charge marks them
    // paid, and the bonuses must still be earned on them and on no other.
    auto scope = std::make_shared<PaymentScope>();
    for (IPaymentCommand *command : std::as_const(commands)) {
        command->setScope(scope);
        m_runner.append(command);
    }
    const QString receiptUuid = args.value(QStringLiteral("receiptUuid")).toString();
    LogicService *logic = logicService;
    ContactWatch *watch = services.contactWatch;
    RestoredCopy *copy = services.restoredCopy;
    m_runner.setPrepare([env, logic, scope, receiptUuid, watch, copy]() -> QFuture<FlowResult> {
        // A copy of the data folder pays nothing until its own sales are back.
        return RestoredCopy::thenRun(copy, [env, logic, scope, receiptUuid, watch] {
            // Out of touch, the cashier answers before the printed receipt is paid.
            return OutOfTouchQuestion::thenPay(watch, env->order.value().uuid, [env, logic, scope, receiptUuid] {
                return fixReceipts(env, logic, scope, receiptUuid);
            });
        });
    });
}

QFuture<FlowResult> PrintedReceiptPaymentFlow::fixReceipts(AppEnv *env, LogicService *logic,
                                                           const std::shared_ptr<PaymentScope> &scope,
                                                           const QString &receiptUuid)
{
    scope->orderUuid = env->order.value().uuid;
    if (!receiptUuid.isEmpty()) {
        const Receipt receipt = logic->receipt(receiptUuid).receipt().result();
        if (receipt.uuid.isEmpty() || receipt.type == Receipt::TYPE_RETURN)
            throw TextException(QObject::tr("Чек не найден"), receiptUuid);
        // Paid already: charging it again would take the money twice.
        if (receipt.is_paid)
            throw TextException(QObject::tr("Чек уже оплачен"), receiptUuid);
        scope->receiptUuids = {receipt.uuid};
    } else {
        for (const Receipt &receipt :
             logic->order(scope->orderUuid).currentReceipts(Receipt::TYPE_FULL, true, false).result())
            scope->receiptUuids << receipt.uuid;
    }
    scope->fixed = true;
    return QtFuture::makeReadyFuture(FlowResult());
}

QFuture<FlowResult> PrintedReceiptPaymentFlow::run()
{
    return m_runner.run();
}
