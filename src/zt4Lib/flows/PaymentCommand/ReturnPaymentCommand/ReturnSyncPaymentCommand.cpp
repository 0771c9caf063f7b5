#include "ReturnSyncPaymentCommand.h"

#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "flows/PaymentCommand/CommandTransaction.h"
#include "records/ReceiptFiscal.h"
#include "services/logic/LogicService.h"

ReturnSyncPaymentCommand::ReturnSyncPaymentCommand(AppEnv *env, const AppServices &services,
                                                   const QJsonObject &args)
    : ReturnCommand(env, services, args)
{
}

QFuture<FlowResult> ReturnSyncPaymentCommand::up()
{
    ZT_LOG(QStringLiteral("ReturnSyncPaymentCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this]() -> FlowResult {
        // Queueing comes after money and fiscal documents: it is tried again
        // once rather than let the return miss the back office.
        try {
            queue();
        } catch (const AppException &e) {
            loggedFailure(e, "up");
            queue();
        }
        return {};
    });
}

QFuture<FlowResult> ReturnSyncPaymentCommand::down()
{
    ZT_LOG(QStringLiteral("ReturnSyncPaymentCommand::down()"), "down", Logger::Debug);
    return QtFuture::makeReadyFuture(FlowResult());
}

void ReturnSyncPaymentCommand::queue()
{
    ZT_SCOPE("queue");
    const QString uuid = returnReceiptUuid();
    // No return receipt was written by this run: there is nothing to tell.
    if (uuid.isEmpty())
        return;
    const ReceiptLogic logic = logicService->receipt(uuid);
    Receipt receipt = logic.receipt().result();
    if (receipt.uuid.isEmpty())
        return;
    ReceiptFiscal fiscal = logic.receiptFiscal().result();
    QList<ReceiptPayment> payments = logic.listPayment().result();
    QList<ReceiptItem> lines = logic.items().result();
    receipt.markAllChanged();
    for (ReceiptPayment &payment : payments)
        payment.markAllChanged();
    bool bonuses = false;
    for (ReceiptItem &line : lines) {
        line.markAllChanged();
        bonuses = bonuses || line.expense_bonus != 0 || line.replenishment_bonus != 0;
    }
    Client client;
    if (bonuses) {
        const Order order = logicService->order(receipt.order_uuid).order().result();
        client = logicService->client(order.client_uuid).client().result();
    }

    SyncModel &sync = env->syncModel;
    CommandTransaction transaction;
    if (fiscal.isValid())
        sync.insert(&fiscal).waitForFinished();
    sync.insertV2(&receipt).waitForFinished();
    sync.insertV2(payments).waitForFinished();
    sync.insertV2(lines).waitForFinished();
    if (client.isValid())
        sync.insert(&client).waitForFinished();
    transaction.commit();
}
