#include "ClearPaymentCommand.h"

#include "CommandTransaction.h"
#include "env/AppEnv.h"
#include "records/PaymentTerminal.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QSet>

ClearPaymentCommand::ClearPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_receiptUuid(args.value(QStringLiteral("receiptUuid")).toString()),
      m_paymentStore(&env->receiptPaymentModel)
{
}

QFuture<FlowResult> ClearPaymentCommand::up()
{
    ZT_LOG(QStringLiteral("ClearPaymentCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return clear(); });
}

QFuture<FlowResult> ClearPaymentCommand::down()
{
    ZT_LOG(QStringLiteral("ClearPaymentCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return restore(); });
}

FlowResult ClearPaymentCommand::clear()
{
    QSet<QString> receipts;
    if (hasFixedScope() || m_receiptUuid.isEmpty()) {
        for (const Receipt &receipt : receiptsToPay(m_receiptUuid))
            receipts.insert(receipt.uuid);
    } else if (logicService->receipt(m_receiptUuid).receipt().result().type != Receipt::TYPE_RETURN) {
        receipts.insert(m_receiptUuid);
    }

    // Only the payments of the order being paid are ever touched.
    const QList<ReceiptPayment> payments = logicService->order(orderUuid()).listPayment(Receipt::TYPE_FULL).result();
    QList<ReceiptPayment> cleared;
    const PaymentScope *scope = fixedScope();
    for (ReceiptPayment payment : payments) {
        if (!receipts.contains(payment.receipt_uuid))
            continue;
        // A standing card charge of a sale cut short stays: it is what the customer paid.
        if (scope && scope->keptPayments.contains(payment.uuid))
            continue;
        // Another terminal's payment is money it took, never an attempt of this one.
        if (!PaymentTerminal::mayBe(payment.terminal_uuid, env->terminalUuid.value()))
            continue;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        payment.set_updated_at(now);
        payment.set_deleted_at(now);
        cleared.append(payment);
    }
    if (cleared.isEmpty())
        return {};
    CommandTransaction transaction;
    m_paymentStore->insert(cleared).waitForFinished();
    transaction.commit();
    m_clearedPayments = cleared;
    return {};
}

FlowResult ClearPaymentCommand::restore()
{
    if (m_clearedPayments.isEmpty())
        return {};
    QList<ReceiptPayment> restored = m_clearedPayments;
    for (ReceiptPayment &payment : restored) {
        payment.set_deleted_at(0);
        payment.set_updated_at(QDateTime::currentSecsSinceEpoch());
    }
    CommandTransaction transaction;
    m_paymentStore->insert(restored).waitForFinished();
    transaction.commit();
    return {};
}
