#include "ReturnAcquiringCommand.h"

#include "core/CrashPoint.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "flows/FlowWork.h"
#include "flows/PaymentCommand/CardOperations.h"
#include "flows/PaymentCommand/CardQuestions.h"
#include "flows/PaymentCommand/CommandTransaction.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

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
    // The charges that took a refund of this return back (an undo cut short
    // before it took the return receipt away): the refund no longer stands, and
    // the charge is what a new refund gives back.
    QHash<QString, CardOperation> chargedAgain;
    for (const CardOperation &operation : CardOperations::ofReceipts({m_baseUuid})) {
        if (operation.charged() && !operation.saleSystemUuid.isEmpty())
            chargedAgain.insert(operation.saleSystemUuid, operation);
    }
    // What a return cut short refunded already: by the journal, or an
    // operation on the return payment that is not the sale's own.
    QSet<QString> done;
    QHash<QString, CardOperation> takenBack;
    for (const CardOperation &operation : CardOperations::ofReceipts({receipt.uuid})) {
        if (operation.type != CardOperations::kRefund ||
            (operation.state != CardOperations::kApproved && operation.state != CardOperations::kConfirmed))
            continue;
        if (!operation.systemUuid.isEmpty() && chargedAgain.contains(operation.systemUuid)) {
            takenBack.insert(operation.paymentUuid, chargedAgain.value(operation.systemUuid));
            done.remove(operation.paymentUuid);
        } else {
            done.insert(operation.paymentUuid);
            takenBack.remove(operation.paymentUuid);
        }
    }
    QSet<QString> saleOperations;
    for (const ReceiptPayment &payment : logicService->receipt(m_baseUuid).listPayment().result())
        saleOperations.insert(payment.system_uuid);
    for (const ReceiptPayment &payment : logicService->receipt(receipt.uuid).listPayment().result()) {
        const bool again = takenBack.contains(payment.uuid);
        if (done.contains(payment.uuid) ||
            (!again && !payment.system_uuid.isEmpty() && !saleOperations.contains(payment.system_uuid)))
            continue;
        RefundAcquiringTask task;
        task.paymentTypeId = payment.payment_type_id;
        task.legalEntityId = receipt.legal_entity_id;
        task.amount = payment.amount;
        task.systemUuid = again ? takenBack.value(payment.uuid).systemUuid : payment.system_uuid;
        task.receiptUuid = receipt.uuid;
        task.paymentUuid = payment.uuid;
        m_pending.append(task);
        m_returnPayments.append(payment);
    }
    refuseUnknownCharges();
    nextAcquiring();
    return {};
}

void ReturnAcquiringCommand::refuseUnknownCharges() const
{
    const QList<int> served = acquiringService ? acquiringService->getAcquringPaymentTypes() : QList<int>();
    // Charges the cashier confirmed from the slip whose operation the terminal never named.
    QList<CardOperation> unnamed;
    for (const CardOperation &operation : CardOperations::ofReceipts({m_baseUuid})) {
        if (operation.state == CardOperations::kConfirmed && operation.type == CardOperations::kPurchase &&
            operation.systemUuid.isEmpty())
            unnamed << operation;
    }
    for (const RefundAcquiringTask &task : std::as_const(m_pending)) {
        if (!task.systemUuid.isEmpty() || task.amount < 1 || !served.contains(task.paymentTypeId))
            continue;
        for (const CardOperation &operation : std::as_const(unnamed)) {
            // Refused before any refund is sent: the terminal would be asked to refund no operation.
            if (operation.paymentTypeId == task.paymentTypeId)
                throw TextException(CardQuestions::refundByHandText(qint64(task.amount)), operation.uuid);
        }
    }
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
            CardOperations::request(refund, QString(), [&] {
                return acquiringService
                    ->refund(task.paymentTypeId, task.legalEntityId, int(task.amount), task.systemUuid, task.receiptUuid)
                    .result();
            });
            operation = refund.systemUuid;
            task.refunded = !operation.isEmpty();
            task.refundOperation = operation;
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
    const QString order = returnReceipt().order_uuid;
    while (!m_done.isEmpty()) {
        const RefundAcquiringTask task = m_done.first();
        // Only money that went back to the customer is taken again.
        if (!task.refunded) {
            m_done.removeFirst();
            continue;
        }
        // The sale payment the refund took back, which stands on the new charge.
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
        CardOperation charge = CardOperations::sent(CardOperations::kPurchase, order, m_baseUuid,
                                                    target ? target->uuid : QString(), task.paymentTypeId,
                                                    task.legalEntityId, qint64(task.amount));
        charge.saleSystemUuid = task.refundOperation;
        // Journalled before the request: a charge cut short is put to the
        // cashier, and a retried return gives back what it took.
        CardOperations::request(charge, QStringLiteral("chargeSent:") + getName(), [&] {
            return acquiringService->purchase(task.paymentTypeId, task.legalEntityId, int(task.amount), m_baseUuid)
                .result();
        });
        CrashPoint::hit(QStringLiteral("chargeApproved:") + getName());
        // Charged: whatever befalls the row, this refund is not taken again.
        m_done.removeFirst();
        // The answer and the new operation on the sale payment are stored together.
        CommandTransaction transaction;
        CardOperations::store(charge);
        if (target && !charge.systemUuid.isEmpty()) {
            ReceiptPayment recharged = *target;
            recharged.set_system_uuid(charge.systemUuid);
            recharged.set_updated_at(QDateTime::currentSecsSinceEpoch());
            FlowWork::wait(env->receiptPaymentModel.insert(recharged));
        }
        transaction.commit();
        CrashPoint::hit(QStringLiteral("charged:") + getName());
    }
}
