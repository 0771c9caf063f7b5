#include "SyncPaymentCommand.h"

#include "CommandTransaction.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "records/ReceiptFiscal.h"
#include "services/logic/LogicService.h"

SyncPaymentCommand::SyncPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_receiptUuid(args.value(QStringLiteral("receiptUuid")).toString())
{
}

QFuture<FlowResult> SyncPaymentCommand::up()
{
    ZT_LOG(QStringLiteral("SyncPaymentCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this]() -> FlowResult {
        // Queueing comes after money and fiscal documents: it is tried again
        // once rather than let the outcome miss the back office.
        try {
            queue();
        } catch (const AppException &e) {
            loggedFailure(e, "up");
            queue();
        }
        return {};
    });
}

QFuture<FlowResult> SyncPaymentCommand::down()
{
    ZT_LOG(QStringLiteral("SyncPaymentCommand::down()"), "down", Logger::Debug);
    return QtFuture::makeReadyFuture(FlowResult());
}

void SyncPaymentCommand::queue()
{
    QList<Receipt> receipts;
    QList<ReceiptPayment> payments;
    QList<ReceiptItem> items;
    for (Receipt receipt : receiptsToFinish() + receiptsToPay(m_receiptUuid)) {
        receipt.markAllChanged();
        receipts.append(receipt);
    }
    if (!hasFixedScope() && m_receiptUuid.isEmpty()) {
        const OrderLogic order = logicService->order(orderUuid());
        payments = order.listPayment(Receipt::TYPE_FULL).result();
        items = order.items(Receipt::TYPE_FULL).result();
    } else {
        for (const Receipt &receipt : std::as_const(receipts)) {
            if (receipt.uuid.isEmpty())
                continue;
            const ReceiptLogic logic = logicService->receipt(receipt.uuid);
            payments << logic.listPayment().result();
            items << logic.items().result();
        }
    }
    for (ReceiptPayment &payment : payments)
        payment.markAllChanged();
    for (ReceiptItem &item : items)
        item.markAllChanged();
    Order order = logicService->order(orderUuid()).order().result();
    order.markAllChanged();
    QList<ReceiptFiscal> fiscals;
    for (const Receipt &receipt : std::as_const(receipts)) {
        const ReceiptFiscal fiscal = logicService->receipt(receipt.uuid).receiptFiscalOf(env->terminalUuid.value()).result();
        if (fiscal.isValid())
            fiscals.append(fiscal);
    }
    QList<Client> clients;
    for (const ReceiptItem &item : std::as_const(items)) {
        if (item.expense_bonus == 0 && item.replenishment_bonus == 0)
            continue;
        const Client client = logicService->client(order.client_uuid).client().result();
        if (client.isValid())
            clients.append(client);
    }

    SyncModel &sync = env->syncModel;
    CommandTransaction transaction;
    // A receipt that was never found has no key to queue under.
    if (!order.uuid.isEmpty())
        sync.insertV2(&order).waitForFinished();
    QList<Receipt> found;
    for (const Receipt &receipt : std::as_const(receipts)) {
        if (!receipt.uuid.isEmpty())
            found.append(receipt);
    }
    sync.insertV2(found).waitForFinished();
    for (ReceiptFiscal &fiscal : fiscals)
        sync.insert(&fiscal).waitForFinished();
    sync.insertV2(payments).waitForFinished();
    sync.insertV2(items).waitForFinished();
    for (Client &client : clients)
        sync.insert(&client).waitForFinished();
    transaction.commit();
}
