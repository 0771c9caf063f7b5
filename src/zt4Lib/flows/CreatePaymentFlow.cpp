#include "CreatePaymentFlow.h"

#include "PaymentCommand/AcquiringCommand.h"
#include "PaymentCommand/BonusExpenseCommand.h"
#include "PaymentCommand/BonusReplenishmentCommand.h"
#include "PaymentCommand/ClearPaymentCommand.h"
#include "PaymentCommand/FiskalKktCommand.h"
#include "PaymentCommand/NonFiskalKktCommand.h"
#include "PaymentCommand/PaymentsCommon.h"
#include "PaymentCommand/ReceiptPaymentCommand.h"
#include "PaymentCommand/SyncPaymentCommand.h"
#include "env/AppEnv.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/logic/LogicService.h"

#include <QJsonArray>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

CreatePaymentFlow::CreatePaymentFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("create_payment_flow"))
{
    const QJsonArray payments = args.value(QStringLiteral("payment")).toArray();
    const auto add = [this](IPaymentCommand *command) {
        command->setScope(m_scope);
        m_runner.append(command);
    };
    add(new ClearPaymentCommand(env, services, args));
    add(new ReceiptPaymentCommand(env, services, args));
    add(new BonusExpenseCommand(env, services, args));

    const bool fiscal = PaymentsCommon::allFiscal(payments);
    const QString schema = env->pointConfig.value().payment_schema;
    if (schema == QLatin1String("standard") || (schema == QLatin1String("intent") && !fiscal)) {
        const QList<int> acquiring =
            services.acquiringService ? services.acquiringService->getAcquringPaymentTypes() : QList<int>();
        if (PaymentsCommon::haveAcquiring(payments, acquiring))
            add(new AcquiringCommand(env, services, args));
        add(new BonusReplenishmentCommand(env, services, args));
    }
    if (fiscal)
        add(new FiskalKktCommand(env, services, args));
    else
        add(new NonFiskalKktCommand(env, services, args));
    add(new SyncPaymentCommand(env, services, args));

    m_runner.setPrepare([this] {
        return QtConcurrent::run(QThreadPool::globalInstance(), [this] { return fixReceipts(); });
    });
}

QFuture<FlowResult> CreatePaymentFlow::run()
{
    return m_runner.run();
}

FlowResult CreatePaymentFlow::fixReceipts()
{
    ZT_SCOPE("fixReceipts");
    const QString orderUuid = env->order.value().uuid;
    const QString receiptUuid = args.value(QStringLiteral("receiptUuid")).toString();
    QStringList uuids;
    if (receiptUuid.isEmpty()) {
        for (const Receipt &receipt : logicService->order(orderUuid).receipts(Receipt::TYPE_FULL).result()) {
            if (!receipt.is_paid && !receipt.is_fiscal)
                uuids << receipt.uuid;
        }
        if (uuids.isEmpty())
            return {QJSValue(QObject::tr("Невозможно оплатить заказ!")), QJSValue(QObject::tr("Заказ уже оплачен!"))};
    } else {
        const Receipt receipt = logicService->receipt(receiptUuid).receipt().result();
        if (receipt.uuid.isEmpty() || receipt.deleted_at != 0 || receipt.type != Receipt::TYPE_FULL ||
            receipt.order_uuid != orderUuid)
            return {QJSValue(QObject::tr("Не удалось найти чек")), QJSValue(receiptUuid)};
        // A paid or fiscal receipt is settled: paying it again would charge or fiscalise twice.
        if (receipt.is_paid || receipt.is_fiscal)
            return {QJSValue(QObject::tr("Чек уже оплачен")), QJSValue(receiptUuid)};
        uuids << receipt.uuid;
    }
    m_scope->orderUuid = orderUuid;
    m_scope->receiptUuids = uuids;
    m_scope->fixed = true;
    return {};
}
