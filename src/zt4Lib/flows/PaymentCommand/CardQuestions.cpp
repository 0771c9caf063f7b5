#include "CardQuestions.h"

#include "CommandTransaction.h"
#include "core/Logger.h"
#include "core/MoneyFormatter.h"
#include "core/PoolWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "flows/FlowWork.h"
#include "services/acquiring/IAcquiringDevice.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/logic/LogicService.h"

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <utility>

namespace CardQuestions {

namespace {

QString money(qint64 amount)
{
    return MoneyFormatter().formatMoney(amount);
}

QFuture<bool> ask(IAcquiringService *service, const CardOperation &operation)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answer = promise->future();
    const QString text = operation.type == CardOperations::kRefund ? refundText(operation.amount)
                                                                    : purchaseText(operation.amount);
    Logger::debugInfo(QStringLiteral("%1 (operation %2, receipt %3)").arg(text, operation.uuid, operation.receiptUuid),
                      ZT_FILE, "ask", __LINE__, Logger::Warning);
    QPointer<IAcquiringService> guard(service);
    // The question is asked from the service's own thread, where the core relays it to the window.
    const bool queued = QMetaObject::invokeMethod(service, [guard, operation, text, promise] {
        if (!guard) {
            promise->future().cancel();
            promise->finish();
            return;
        }
        Q_EMIT guard->request(titleFor(guard, operation), text, [promise](bool yes) {
            if (promise->future().isFinished())
                return;
            promise->addResult(yes);
            promise->finish();
        });
    });
    if (!queued) {
        promise->future().cancel();
        promise->finish();
    }
    return answer;
}

QFuture<void> next(AppEnv *env, LogicService *logic, IAcquiringService *service, QList<CardOperation> left)
{
    if (left.isEmpty())
        return QtFuture::makeReadyFuture();
    const CardOperation operation = left.takeFirst();
    QThreadPool *pool = QThreadPool::globalInstance();
    QPointer<IAcquiringService> guard(service);
    // Built on a pool thread over an answer another thread gives: on a stand-in, unwrapped the safe way.
    return PoolWork::over(ask(service, operation), [=](QFuture<bool> asked) {
        QFuture<std::pair<bool, QString>> answered = PoolWork::unwrap(asked.then(
            pool, [guard, operation](bool made) {
                // A charge kept takes the operation the terminal names for it, where it can.
                if (!made || operation.type != CardOperations::kPurchase || !guard)
                    return QtFuture::makeReadyFuture(std::pair{made, QString()});
                return PoolWork::over(
                    guard->lastPurchase(operation.paymentTypeId, operation.legalEntityId, int(operation.amount)),
                    [](QFuture<QString> named) {
                        return named.then([](const QString &systemUuid) { return std::pair{true, systemUuid}; })
                            .onFailed([] { return std::pair{true, QString()}; });
                    });
            }));
        return PoolWork::unwrap(
            answered.then(pool, [env, logic, service, operation, left](const std::pair<bool, QString> &answer) {
                store(env, logic, operation, answer.first, answer.second);
                return next(env, logic, service, left);
            }));
    });
}

} // namespace

QString purchaseText(qint64 amount)
{
    return QObject::tr("Оплата картой на %1 ₽ не подтверждена терминалом. Списание прошло?").arg(money(amount));
}

QString refundText(qint64 amount)
{
    return QObject::tr("Возврат по карте на %1 ₽ не подтверждён терминалом. Возврат прошёл?").arg(money(amount));
}

QString refundByHandText(qint64 amount)
{
    return QObject::tr("Оплата картой на %1 ₽ подтверждена без номера операции терминала: верните %1 ₽ на терминале "
                       "вручную")
        .arg(money(amount));
}

QString titleFor(IAcquiringService *service, const CardOperation &operation)
{
    QString name;
    for (int row = 0; service && row < service->count(); ++row) {
        const IAcquiringDevice *device = service->at(row);
        if (!device || device->payment_type_id != operation.paymentTypeId)
            continue;
        if (name.isEmpty() || device->legal_entity_id == operation.legalEntityId)
            name = device->name;
    }
    return name.isEmpty() ? QObject::tr("Терминал оплаты") : QObject::tr("Терминал оплаты «%1»").arg(name);
}

QFuture<void> settle(AppEnv *env, LogicService *logic, IAcquiringService *service, QList<CardOperation> sent)
{
    if (sent.isEmpty())
        return QtFuture::makeReadyFuture();
    if (!service) {
        const CardOperation &first = sent.first();
        return QtFuture::makeExceptionalFuture(TextException(
            first.type == CardOperations::kRefund ? refundText(first.amount) : purchaseText(first.amount), first.uuid));
    }
    return next(env, logic, service, sent);
}

void store(AppEnv *env, LogicService *logic, CardOperation operation, bool made, const QString &systemUuid)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    operation.state = made ? CardOperations::kConfirmed : CardOperations::kDropped;
    operation.updatedAt = now;
    if (made && !systemUuid.isEmpty())
        operation.systemUuid = systemUuid;
    ReceiptPayment payment;
    if (!operation.paymentUuid.isEmpty())
        payment = logic->receiptPayment(operation.paymentUuid).receiptPayment().result();
    const bool found = !payment.uuid.isEmpty();
    bool write = false;
    CardOperation sale;
    if (operation.type == CardOperations::kPurchase) {
        if (made && (!found || payment.deleted_at != 0)) {
            // The charge stands: its payment stands with it, as the sale wrote it.
            payment.set_uuid(operation.paymentUuid);
            payment.set_receipt_uuid(operation.receiptUuid);
            payment.set_payment_type_id(operation.paymentTypeId);
            payment.set_amount(int(operation.amount));
            if (!found)
                payment.set_created_at(now);
            payment.set_deleted_at(0);
            if (!found)
                payment.set_terminal_uuid(env->terminalUuid.value());
            if (!operation.systemUuid.isEmpty())
                payment.set_system_uuid(operation.systemUuid);
            payment.set_updated_at(now);
            write = !operation.paymentUuid.isEmpty();
        } else if (made && !operation.systemUuid.isEmpty() && payment.system_uuid != operation.systemUuid) {
            // The payment now stands on the operation the terminal named.
            payment.set_system_uuid(operation.systemUuid);
            payment.set_updated_at(now);
            write = true;
        } else if (!made && found && payment.deleted_at == 0 && payment.system_uuid.isEmpty()) {
            // Never charged: the payment is no payment.
            payment.set_deleted_at(now);
            payment.set_updated_at(now);
            write = true;
        }
    } else if (made) {
        // The refund was made: the purchase it gives back no longer stands.
        for (const CardOperation &stored : CardOperations::ofReceipts({operation.receiptUuid})) {
            if (stored.type == CardOperations::kPurchase && stored.charged() &&
                stored.systemUuid == operation.saleSystemUuid && stored.paymentUuid == operation.paymentUuid)
                sale = stored;
        }
        if (!sale.uuid.isEmpty()) {
            sale.state = CardOperations::kRefunded;
            sale.updatedAt = now;
        }
        // A refund of the sale's own charge takes it off its payment; a return's refund leaves its payment as it is.
        if (!sale.uuid.isEmpty() && found && payment.system_uuid == operation.saleSystemUuid) {
            payment.set_system_uuid(QString());
            payment.set_updated_at(now);
            write = true;
        }
    }
    CommandTransaction transaction;
    CardOperations::store(operation);
    if (!sale.uuid.isEmpty())
        CardOperations::store(sale);
    if (write)
        FlowWork::wait(env->receiptPaymentModel.insert(payment));
    transaction.commit();
}

} // namespace CardQuestions
