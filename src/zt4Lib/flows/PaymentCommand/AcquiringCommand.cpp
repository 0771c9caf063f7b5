#include "AcquiringCommand.h"

#include "CommandTransaction.h"
#include "core/CrashPoint.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "flows/FlowWork.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>

AcquiringCommand::AcquiringCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_receipts(&env->receiptModel),
      m_payments(&env->receiptPaymentModel)
{
}

QString AcquiringCommand::getName() const
{
    return QStringLiteral("acquiringCommand");
}

QFuture<FlowResult> AcquiringCommand::up()
{
    ZT_LOG(QStringLiteral("AcquiringCommand::up()"), "up", Logger::Debug);
    return onPool("up", [this] { return charge(); });
}

QFuture<FlowResult> AcquiringCommand::down()
{
    ZT_LOG(QStringLiteral("AcquiringCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return refund(); });
}

ReceiptPayment &AcquiringCommand::paymentOf(const PayAcquiringTask &task)
{
    for (ReceiptPayment &payment : m_paymentList) {
        if (payment.uuid == task.paymentUuid)
            return payment;
    }
    // Every task is built from a payment of the list.
    Q_UNREACHABLE();
}

QString AcquiringCommand::noTerminalText(const QString &legalEntityName)
{
    return QObject::tr("Нет терминала эквайринга для юр. лица «%1»").arg(legalEntityName);
}

FlowResult AcquiringCommand::charge()
{
    ZT_SCOPE("charge");
    m_pending.clear();
    m_done.clear();
    m_paymentList.clear();

    QHash<QString, int> legalEntities;
    for (const Receipt &receipt : receiptsToPay(args.value(QStringLiteral("receiptUuid")).toString())) {
        if (!receipt.uuid.isEmpty())
            legalEntities.insert(receipt.uuid, receipt.legal_entity_id);
    }
    const PaymentScope *scope = fixedScope();
    const QList<ReceiptPayment> payments = logicService->order(orderUuid()).listPayment(Receipt::TYPE_FULL).result();
    for (const ReceiptPayment &payment : payments) {
        if (!legalEntities.contains(payment.receipt_uuid))
            continue;
        PayAcquiringTask task;
        task.paymentTypeId = payment.payment_type_id;
        task.legalEntityId = legalEntities.value(payment.receipt_uuid);
        task.amount = payment.amount;
        task.receiptUuid = payment.receipt_uuid;
        task.paymentUuid = payment.uuid;
        task.kept = (scope && scope->keptPayments.contains(payment.uuid)) || !payment.system_uuid.isEmpty();
        m_pending.append(task);
        m_paymentList.append(payment);
    }

    // A card payment the point's terminals take, but none for its receipt's
    // legal entity, would pass as paid with nothing charged: refused before
    // anything is charged.
    const QList<int> served = acquiringService ? acquiringService->getAcquringPaymentTypes() : QList<int>();
    for (const PayAcquiringTask &task : std::as_const(m_pending)) {
        if (task.kept || task.amount < 1 || !served.contains(task.paymentTypeId) ||
            acquiringService->hasTerminal(task.paymentTypeId, task.legalEntityId))
            continue;
        const QString name = logicService->receipt(task.receiptUuid).legalEntity().result().name;
        m_pending.clear();
        m_paymentList.clear();
        return {QJSValue(noTerminalText(name)), QJSValue(task.receiptUuid)};
    }

    try {
        nextAcquiring();
    } catch (const AppException &failure) {
        // The customer's money goes back before the failure is answered: the
        // sale flow does not undo a command whose own up() failed.
        try {
            nextRefund();
        } catch (const AppException &refundFailure) {
            Logger::debugInfo(QStringLiteral("refund after a failed charge failed: ")
                                  + AsyncSQLQuery::failureText(refundFailure),
                              ZT_FILE, "charge", __LINE__, Logger::Critical);
        }
        throw;
    }
    return {};
}

void AcquiringCommand::nextAcquiring()
{
    const QList<int> served = acquiringService ? acquiringService->getAcquringPaymentTypes() : QList<int>();
    const QString order = orderUuid();
    while (!m_pending.isEmpty()) {
        PayAcquiringTask task = m_pending.first();
        // Nothing to take for a payment of nothing, nor for one no terminal serves.
        const bool request = !task.kept && task.amount >= 1 && served.contains(task.paymentTypeId);
        CardOperation operation;
        if (request) {
            operation = CardOperations::sent(CardOperations::kPurchase, order, task.receiptUuid, task.paymentUuid,
                                             task.paymentTypeId, task.legalEntityId, qint64(task.amount));
            // The request goes out only once its row is stored: a charge cut
            // short is then known, and put to the cashier when the order is paid again.
            {
                CommandTransaction transaction;
                CardOperations::store(operation);
                transaction.commit();
            }
            CrashPoint::hit(QStringLiteral("sent:") + getName());
            QJsonObject answer;
            try {
                answer = acquiringService
                             ->purchase(task.paymentTypeId, task.legalEntityId, int(task.amount), task.receiptUuid)
                             .result();
            } catch (const AppException &) {
                operation.state = CardOperations::kDeclined;
                operation.updatedAt = QDateTime::currentSecsSinceEpoch();
                try {
                    CommandTransaction transaction;
                    CardOperations::store(operation);
                    transaction.commit();
                } catch (const AppException &e) {
                    loggedFailure(e, "nextAcquiring");
                }
                throw;
            }
            CardOperations::answered(operation, answer);
            task.systemUuid = operation.systemUuid;
            // An empty answer, or one without an operation, charged nothing.
            task.charged = !task.systemUuid.isEmpty();
            task.operationUuid = operation.uuid;
        }
        m_pending.removeFirst();
        m_done.append(task);
        if (request)
            CrashPoint::hit(QStringLiteral("approved:") + getName());

        Receipt receipt = logicService->receipt(task.receiptUuid).receipt().result();
        if (!m_kept.contains(task.receiptUuid))
            m_kept.insert(task.receiptUuid, receipt);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        receipt.set_is_paid(true);
        receipt.set_updated_at(now);
        receipt.set_closed_at(now);
        ReceiptPayment &payment = paymentOf(task);
        if (task.charged) {
            payment.set_system_uuid(task.systemUuid);
            payment.set_updated_at(now);
        }
        // The answer, the charge on its payment and the paid receipt are
        // stored together, as soon as the terminal has answered.
        CommandTransaction transaction;
        if (request)
            CardOperations::store(operation);
        if (task.charged)
            FlowWork::wait(m_payments->insert(payment));
        FlowWork::wait(m_receipts->insert(receipt));
        transaction.commit();
        if (request)
            CrashPoint::hit(QStringLiteral("charged:") + getName());
    }
}

FlowResult AcquiringCommand::refund()
{
    ZT_SCOPE("refund");
    nextRefund();
    return {};
}

void AcquiringCommand::nextRefund()
{
    const QString order = orderUuid();
    while (!m_done.isEmpty()) {
        const PayAcquiringTask task = m_done.first();
        CardOperation refund;
        CardOperation sale;
        if (task.charged) {
            for (const CardOperation &stored : CardOperations::ofReceipts({task.receiptUuid})) {
                if (stored.uuid == task.operationUuid)
                    sale = stored;
            }
            refund = CardOperations::sent(CardOperations::kRefund, order, task.receiptUuid, task.paymentUuid,
                                          task.paymentTypeId, task.legalEntityId, qint64(task.amount));
            refund.saleSystemUuid = task.systemUuid;
            {
                CommandTransaction transaction;
                CardOperations::store(refund);
                transaction.commit();
            }
            const QJsonObject answer = acquiringService
                                           ->refund(task.paymentTypeId, task.legalEntityId, int(task.amount),
                                                    task.systemUuid, task.receiptUuid)
                                           .result();
            // A refund that did not fail is made, whether or not it names an operation.
            CardOperations::answered(refund, answer);
            refund.state = CardOperations::kApproved;
        }
        m_done.removeFirst();

        bool receiptDone = true;
        for (const PayAcquiringTask &left : std::as_const(m_done))
            receiptDone = receiptDone && left.receiptUuid != task.receiptUuid;
        ReceiptPayment &payment = paymentOf(task);
        CommandTransaction transaction;
        if (task.charged) {
            CardOperations::store(refund);
            if (!sale.uuid.isEmpty()) {
                sale.state = CardOperations::kRefunded;
                sale.updatedAt = refund.updatedAt;
                CardOperations::store(sale);
            }
            payment.set_system_uuid(QString());
            payment.set_updated_at(QDateTime::currentSecsSinceEpoch());
            FlowWork::wait(m_payments->insert(payment));
        }
        // A receipt goes back to its state before this command once none of its charges stands.
        if (receiptDone && m_kept.contains(task.receiptUuid))
            FlowWork::wait(m_receipts->insert(m_kept.take(task.receiptUuid)));
        transaction.commit();
    }
}
