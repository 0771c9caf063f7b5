#include "FiskalKktCommand.h"

#include "CommandTransaction.h"
#include "PaymentOrderSteps.h"
#include "core/CrashPoint.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "records/ReceiptFiscal.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"
#include "services/fiscalKktService/FiscalTasks.h"
#include "services/fiscalKktService/IFiscalKktService.h"
#include "services/kkt/AbstractService.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>

FiskalKktCommand::FiskalKktCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_fiscal(services.fiscalKktService),
      m_egais(services.docsInBoxEgaisService),
      m_receiptUuid(args.value(QStringLiteral("receiptUuid")).toString())
{
}

QFuture<FlowResult> FiskalKktCommand::up()
{
    ZT_LOG(QStringLiteral("FiskalKktCommand::up()"), "up", Logger::Debug);
    QThreadPool *pool = QThreadPool::globalInstance();
    // The register's answer is chained, never waited for: a pool thread
    // blocked on it could be the one the register's own work needs.
    const QFuture<QFuture<void>> queued = PoolWork::run(pool, [this] {
        // Receipts of a sale cut short whose document exists come first: flagged only.
        m_queue = receiptsToFinish() + receiptsToPay(m_receiptUuid);
        m_changeOn = changeBearer();
        return nextKkt();
    });
    // Built on the runner's pool thread: on a stand-in, unwrapped the safe way.
    return PoolWork::over(queued, [this, pool](QFuture<QFuture<void>> ran) {
        return PoolWork::unwrap(ran)
            .then(pool,
                  [this]() -> FlowResult {
                      PaymentOrderSteps::closeIfPaid(env, logicService, orderUuid());
                      return {};
                  })
            .onFailed([this](const AppException &e) { return loggedFailure(e, "up"); });
    });
}

QFuture<void> FiskalKktCommand::nextKkt()
{
    if (m_queue.isEmpty())
        return QtFuture::makeReadyFuture();
    const Receipt receipt = m_queue.first();
    // A payment cut short after the register answered left the fiscal record:
    // the receipt is flagged, never fiscalised a second time.
    if (!receipt.uuid.isEmpty()
        && logicService->receipt(receipt.uuid).receiptFiscalOf(env->terminalUuid.value()).result().isValid()) {
        m_passed = true;
        markFiscal(receipt);
        m_queue.removeFirst();
        return nextKkt();
    }
    if (!m_fiscal)
        throw TextException(QObject::tr("ККТ не выбран"), QString());
    QThreadPool *pool = QThreadPool::globalInstance();
    QJsonObject options = args;
    // The guest's change is handed back once: a sale split over several
    // registers states it on one document only, so the cash the registers
    // record adds up to what the guest handed over.
    if (receipt.uuid != m_changeOn)
        options.insert(QStringLiteral("change"), 0);
    // On a pool thread, over the integrator's answer: on a stand-in, unwrapped the safe way.
    return PoolWork::over(sendEgais(receipt), [this, pool, receipt, options](QFuture<void> sent) {
        QFuture<void> fiscalised =
            PoolWork::unwrap(sent.then(pool, [this, receipt, options] {
                                 CrashPoint::hit(QStringLiteral("fiscalising:") + getName());
                                 return IFiscalKktService::unlessDropped(m_fiscal->standardSell(receipt, options));
                             }))
                .onFailed(pool, [this, receipt](const AppException &e) {
                    // The register may hold the document (its answer lost, or its record
                    // not stored): nothing is taken back, the next payment settles it.
                    if (!FiscalTasks::unfinished(receipt.uuid).isEmpty())
                        m_passed = true;
                    e.raise();
                });
        return PoolWork::unwrap(fiscalised.then(pool, [this, receipt] {
            m_passed = true;
            CrashPoint::hit(QStringLiteral("fiscalised:") + getName());
            markFiscal(receipt);
            m_queue.removeFirst();
            return nextKkt();
        }));
    });
}

QString FiskalKktCommand::changeBearer() const
{
    if (m_queue.isEmpty())
        return QString();
    // Receipts already registered by a sale cut short stay in the queue, in
    // their place: the one whose document stated the change is chosen again.
    const QList<int> cashTypes = logicService->paymentType(0).paymentTypesId(QStringLiteral("cash")).result();
    for (const Receipt &receipt : m_queue) {
        if (receipt.uuid.isEmpty())
            continue;
        for (const ReceiptPayment &payment : logicService->receipt(receipt.uuid).listPayment().result()) {
            if (cashTypes.contains(payment.payment_type_id))
                return receipt.uuid;
        }
    }
    return m_queue.first().uuid;
}

QFuture<void> FiskalKktCommand::sendEgais(const Receipt &receipt)
{
    if (!m_egais || receipt.uuid.isEmpty() || !logicService->receipt(receipt.uuid).needEgais().result())
        return QtFuture::makeReadyFuture();
    QString name;
    if (kktService) {
        if (const Kkt::IDevice *device = kktService->kktByLegalEntity(receipt.legal_entity_id))
            name = device->kktName();
    }
    return m_egais->closeOrder(receipt.uuid, name);
}

void FiskalKktCommand::markFiscal(const Receipt &receipt)
{
    Receipt flagged = logicService->receipt(receipt.uuid).receipt().result();
    if (flagged.uuid.isEmpty())
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    flagged.set_is_fiscal(true);
    flagged.set_is_printed(true);
    if (PaymentOrderSteps::isStandardSchema(env)) {
        flagged.set_is_paid(true);
        flagged.set_closed_at(now);
    }
    flagged.set_updated_at(now);
    // The fiscal receipt is queued with its flags: a payment cut short after
    // this point still reaches the back office, though its sync step never ran.
    const ReceiptLogic logic = logicService->receipt(flagged.uuid);
    ReceiptFiscal fiscal = logic.receiptFiscalOf(env->terminalUuid.value()).result();
    Receipt queued = flagged;
    queued.markAllChanged();
    // Its payments and lines go with it: the back office gets the whole sale
    // even when the payment is cut short before its sync step.
    QList<ReceiptPayment> payments = logic.listPayment().result();
    for (ReceiptPayment &payment : payments)
        payment.markAllChanged();
    QList<ReceiptItem> items = logic.items().result();
    for (ReceiptItem &item : items)
        item.markAllChanged();
    CommandTransaction transaction;
    env->receiptModel.insert(flagged).waitForFinished();
    env->syncModel.insertV2(&queued).waitForFinished();
    if (fiscal.isValid())
        env->syncModel.insert(&fiscal).waitForFinished();
    if (!payments.isEmpty())
        env->syncModel.insertV2(payments).waitForFinished();
    if (!items.isEmpty())
        env->syncModel.insertV2(items).waitForFinished();
    transaction.commit();
    m_fiscalised.append(flagged.uuid);
}

QFuture<FlowResult> FiskalKktCommand::down()
{
    ZT_LOG(QStringLiteral("FiskalKktCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return takeBack(); });
}

FlowResult FiskalKktCommand::takeBack()
{
    PaymentOrderSteps::reopenIfClosed(env, logicService, orderUuid());
    const bool standard = PaymentOrderSteps::isStandardSchema(env);
    for (const QString &uuid : std::as_const(m_fiscalised)) {
        Receipt receipt = logicService->receipt(uuid).receipt().result();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        receipt.set_is_fiscal(false);
        receipt.set_is_printed(false);
        if (standard) {
            receipt.set_is_paid(false);
            receipt.set_closed_at(0);
        }
        receipt.set_updated_at(now);
        env->receiptModel.insert(receipt).waitForFinished();
    }
    return {};
}
