#include "ReturnAcquiringCommand.h"

#include "core/CrashPoint.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "flows/FlowWork.h"
#include "flows/PaymentCommand/CardOperations.h"
#include "flows/PaymentCommand/CommandTransaction.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>
#include <QSet>

namespace {
const QString kSystemUuid = QStringLiteral("systemUuid");
} // namespace

ReturnAcquiringCommand::ReturnAcquiringCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : ReturnCommand(env, services, args)
{
}

QString ReturnAcquiringCommand::chargeAgainFailedText()
{
    return QObject::tr("Возврат не отменён: не удалось снова списать оплату по карте");
}

QFuture<FlowResult> ReturnAcquiringCommand::up()
{
    ZT_LOG(QStringLiteral("ReturnAcquiringCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return refundAll(); });
}

QFuture<FlowResult> ReturnAcquiringCommand::down()
{
    ZT_LOG(QStringLiteral("ReturnAcquiringCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return chargeAgain(); });
}

FlowResult ReturnAcquiringCommand::refundAll()
{
    ZT_SCOPE("refundAll");
    m_pending.clear();
    m_done.clear();
    m_returnPayments.clear();
    const Receipt receipt = returnReceipt();
    // What a return cut short refunded already: by the journal, or an
    // operation on the return payment that is not the sale's own.
    QSet<QString> done;
    for (const CardOperation &operation : CardOperations::ofReceipts({receipt.uuid})) {
        if (operation.type == CardOperations::kRefund &&
            (operation.state == CardOperations::kApproved || operation.state == CardOperations::kConfirmed))
            done.insert(operation.paymentUuid);
    }
    QSet<QString> saleOperations;
    for (const ReceiptPayment &payment : logicService->receipt(m_baseUuid).listPayment().result())
        saleOperations.insert(payment.system_uuid);
    for (const ReceiptPayment &payment : logicService->receipt(receipt.uuid).listPayment().result()) {
        if (done.contains(payment.uuid) ||
            (!payment.system_uuid.isEmpty() && !saleOperations.contains(payment.system_uuid)))
            continue;
        RefundAcquiringTask task;
        task.paymentTypeId = payment.payment_type_id;
        task.legalEntityId = receipt.legal_entity_id;
        task.amount = payment.amount;
        task.systemUuid = payment.system_uuid;
        task.receiptUuid = receipt.uuid;
        task.paymentUuid = payment.uuid;
        m_pending.append(task);
        m_returnPayments.append(payment);
    }
    nextAcquiring();
    return {};
}

void ReturnAcquiringCommand::nextAcquiring()
{
    const QList<int> served = acquiringService ? acquiringService->getAcquringPaymentTypes() : QList<int>();
    while (!m_pending.isEmpty()) {
        RefundAcquiringTask task = m_pending.first();
        QString operation;
        // Nothing to give back for a share of nothing, nor for a payment no terminal serves.
        const bool request = task.amount >= 1 && served.contains(task.paymentTypeId);
        CardOperation refund;
        if (request) {
            refund = CardOperations::sent(CardOperations::kRefund, QString(), task.receiptUuid, task.paymentUuid,
                                          task.paymentTypeId, task.legalEntityId, qint64(task.amount));
            refund.orderUuid = returnReceipt().order_uuid;
            refund.saleSystemUuid = task.systemUuid;
            // The request goes out only once its row is stored.
            {
                CommandTransaction transaction;
                CardOperations::store(refund);
                transaction.commit();
            }
            QJsonObject answer;
            try {
                answer = acquiringService
                             ->refund(task.paymentTypeId, task.legalEntityId, int(task.amount), task.systemUuid,
                                      task.receiptUuid)
                             .result();
            } catch (const AppException &) {
                refund.state = CardOperations::kDeclined;
                refund.updatedAt = QDateTime::currentSecsSinceEpoch();
                try {
                    CommandTransaction transaction;
                    CardOperations::store(refund);
                    transaction.commit();
                } catch (const AppException &e) {
                    loggedFailure(e, "nextAcquiring");
                }
                throw;
            }
            CardOperations::answered(refund, answer);
            operation = refund.systemUuid;
            task.refunded = !operation.isEmpty();
            CrashPoint::hit(QStringLiteral("approved:") + getName());
        }
        // Done before the write: a refund made is charged again on undo even if its row failed.
        m_pending.removeFirst();
        m_done.append(task);
        if (!request)
            continue;
        // The answer and the refund on its payment are stored together, as soon as the terminal has answered.
        CommandTransaction transaction;
        CardOperations::store(refund);
        // Matched by the payment itself: two payments of one type keep their own operations.
        for (ReceiptPayment &payment : m_returnPayments) {
            if (!task.refunded || payment.uuid != task.paymentUuid)
                continue;
            payment.set_system_uuid(operation);
            payment.set_updated_at(QDateTime::currentSecsSinceEpoch());
            FlowWork::wait(env->receiptPaymentModel.insert(payment));
        }
        transaction.commit();
        if (task.refunded)
            CrashPoint::hit(QStringLiteral("refunded:") + getName());
    }
}

FlowResult ReturnAcquiringCommand::chargeAgain()
{
    ZT_SCOPE("chargeAgain");
    try {
        nextPurchase();
    } catch (const AppException &e) {
        throw TextException(chargeAgainFailedText(), (e.message() + QLatin1Char(' ') + e.description()).trimmed());
    }
    return {};
}

void ReturnAcquiringCommand::nextPurchase()
{
    while (!m_done.isEmpty()) {
        const RefundAcquiringTask task = m_done.first();
        // Only money that went back to the customer is taken again.
        if (task.refunded) {
            const QJsonObject answer =
                acquiringService->purchase(task.paymentTypeId, task.legalEntityId, int(task.amount), m_baseUuid)
                    .result();
            const QString operation = answer.value(kSystemUuid).toString();
            // Charged: whatever befalls the row, this refund is not taken again.
            m_done.removeFirst();
            if (!operation.isEmpty()) {
                // The sale payment the refund took back now stands on the new operation.
                const QList<ReceiptPayment> sold = logicService->receipt(m_baseUuid).listPayment().result();
                const ReceiptPayment *target = nullptr;
                for (const ReceiptPayment &payment : sold) {
                    if (payment.payment_type_id == task.paymentTypeId && payment.system_uuid == task.systemUuid) {
                        target = &payment;
                        break;
                    }
                }
                for (const ReceiptPayment &payment : sold) {
                    if (!target && payment.payment_type_id == task.paymentTypeId)
                        target = &payment;
                }
                if (target) {
                    ReceiptPayment recharged = *target;
                    recharged.set_system_uuid(operation);
                    recharged.set_updated_at(QDateTime::currentSecsSinceEpoch());
                    CommandTransaction transaction;
                    FlowWork::wait(env->receiptPaymentModel.insert(recharged));
                    transaction.commit();
                }
            }
            continue;
        }
        m_done.removeFirst();
    }
}
