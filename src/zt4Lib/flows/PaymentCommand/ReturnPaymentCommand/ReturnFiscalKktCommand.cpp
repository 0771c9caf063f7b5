#include "ReturnFiscalKktCommand.h"

#include "core/CrashPoint.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "flows/PaymentCommand/CommandTransaction.h"
#include "records/ReceiptFiscal.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"
#include "services/fiscalKktService/FiscalTasks.h"
#include "services/fiscalKktService/IFiscalKktService.h"
#include "services/kkt/AbstractService.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>

ReturnFiscalKktCommand::ReturnFiscalKktCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : ReturnCommand(env, services, args),
      m_fiscal(services.fiscalKktService),
      m_egais(services.docsInBoxEgaisService)
{
}

QString ReturnFiscalKktCommand::noRegisterText()
{
    return QObject::tr("Не удалось найти ККТ");
}

QFuture<FlowResult> ReturnFiscalKktCommand::up()
{
    ZT_LOG(QStringLiteral("ReturnFiscalKktCommand::up()"), "up", Logger::Debug);
    QThreadPool *pool = QThreadPool::globalInstance();
    // The register's answer is chained, never waited for: a pool thread
    // blocked on it could be the one the register's own work needs.
    const QFuture<QFuture<FlowResult>> ran = PoolWork::run(pool, [this]() -> QFuture<FlowResult> {
        const FlowResult refused = prepare();
        if (!refused.isEmpty())
            return QtFuture::makeReadyFuture(FlowResult(refused));
        // On a pool thread, over the register's answer: chained on a stand-in.
        return PoolWork::over(fiscalise(), [this](QFuture<void> fiscalising) {
            return fiscalising.then(QThreadPool::globalInstance(), [this]() -> FlowResult {
                tellEgais();
                markFiscal();
                return {};
            });
        });
    });
    // Built on the runner's pool thread: on a stand-in, unwrapped the safe way.
    return PoolWork::over(ran, [this](QFuture<QFuture<FlowResult>> prepared) {
        return PoolWork::unwrap(prepared).onFailed([this](const AppException &e) { return loggedFailure(e, "up"); });
    });
}

FlowResult ReturnFiscalKktCommand::prepare()
{
    ZT_SCOPE("prepare");
    m_base = logicService->receipt(m_baseUuid).receipt().result();
    if (m_baseUuid.isEmpty() || m_base.uuid.isEmpty())
        return {QJSValue(noReceiptText())};
    const Order order = logicService->order(m_base.order_uuid).order().result();
    if (order.uuid.isEmpty())
        return {QJSValue(noOrderText())};
    QString email;
    QString phone;
    const Client client = logicService->client(order.client_uuid).client().result();
    if (client.isValid()) {
        email = client.email;
        phone = client.phone_number;
    }
    m_options.insert(QStringLiteral("email"), email);
    m_options.insert(QStringLiteral("phone"), phone);
    m_returnReceipt = returnReceipt();
    if (!kktService || kktService->kktCount() < 1)
        return {QJSValue(noRegisterText())};
    return {};
}

QFuture<void> ReturnFiscalKktCommand::fiscalise()
{
    // A run cut short after the register answered left the document: flagged, never registered twice.
    if (logicService->receipt(m_returnReceipt.uuid).receiptFiscal().result().isValid()) {
        m_passed = true;
        return QtFuture::makeReadyFuture();
    }
    if (!m_fiscal)
        throw TextException(QObject::tr("ККТ не выбран"), QString());
    const QString returnUuid = m_returnReceipt.uuid;
    // On a pool thread, over the fiscal service's work: chained on a stand-in.
    return PoolWork::over(m_fiscal->standardSellReturn(m_returnReceipt, m_base, m_options),
                          [this, returnUuid](QFuture<void> registering) {
                              return IFiscalKktService::unlessDropped(registering)
                                  .onFailed(QThreadPool::globalInstance(),
                                            [this, returnUuid](const AppException &e) {
                                                // The register may hold the return document: nothing is taken back.
                                                if (!FiscalTasks::unfinished(returnUuid).isEmpty())
                                                    m_passed = true;
                                                e.raise();
                                            })
                                  .then([this] {
                                      m_passed = true;
                                      CrashPoint::hit(QStringLiteral("fiscalised:") + getName());
                                  });
                          });
}

void ReturnFiscalKktCommand::tellEgais()
{
    if (!m_egais || !logicService->receipt(m_base.uuid).needEgais().result())
        return;
    // The integrator reports its own failures; the return stands either way.
    try {
        m_egais->returnOrder(m_base.uuid).waitForFinished();
    } catch (const AppException &e) {
        loggedFailure(e, "tellEgais");
    }
}

void ReturnFiscalKktCommand::markFiscal()
{
    Receipt receipt = logicService->receipt(m_returnReceipt.uuid).receipt().result();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    receipt.set_is_fiscal(true);
    receipt.set_is_paid(true);
    receipt.set_closed_at(now);
    receipt.set_updated_at(now);
    // Queued with its flags, document, payments and lines: a return cut short
    // after this point still reaches the back office, though its sync step never ran.
    const ReceiptLogic logic = logicService->receipt(receipt.uuid);
    ReceiptFiscal fiscal = logic.receiptFiscal().result();
    Receipt queued = receipt;
    queued.markAllChanged();
    QList<ReceiptPayment> payments = logic.listPayment().result();
    for (ReceiptPayment &payment : payments)
        payment.markAllChanged();
    QList<ReceiptItem> lines = logic.items().result();
    for (ReceiptItem &line : lines)
        line.markAllChanged();
    CommandTransaction transaction;
    env->receiptModel.insert(receipt).waitForFinished();
    env->syncModel.insertV2(&queued).waitForFinished();
    if (fiscal.isValid())
        env->syncModel.insert(&fiscal).waitForFinished();
    if (!payments.isEmpty())
        env->syncModel.insertV2(payments).waitForFinished();
    if (!lines.isEmpty())
        env->syncModel.insertV2(lines).waitForFinished();
    transaction.commit();
    m_returnReceipt = receipt;
}

QFuture<FlowResult> ReturnFiscalKktCommand::down()
{
    ZT_LOG(QStringLiteral("ReturnFiscalKktCommand::down()"), "down", Logger::Debug);
    return onPool("down", [this] { return takeBack(); });
}

FlowResult ReturnFiscalKktCommand::takeBack()
{
    // Without a return receipt there is no row to reset: storing one would write a row without a key.
    if (m_returnReceipt.uuid.isEmpty())
        return {};
    Receipt receipt = logicService->receipt(m_returnReceipt.uuid).receipt().result();
    if (receipt.uuid.isEmpty())
        return {};
    receipt.set_is_fiscal(false);
    receipt.set_is_paid(false);
    receipt.set_closed_at(0);
    receipt.set_updated_at(QDateTime::currentSecsSinceEpoch());
    CommandTransaction transaction;
    env->receiptModel.insert(receipt).waitForFinished();
    transaction.commit();
    m_returnReceipt = receipt;
    return {};
}
