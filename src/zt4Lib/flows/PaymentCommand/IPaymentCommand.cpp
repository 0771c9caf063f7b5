#include "IPaymentCommand.h"

#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"

IPaymentCommand::IPaymentCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : env(env),
      args(args),
      userAccessService(services.userAccessService),
      businessAccessService(services.businessAccessService),
      kktService(services.kktService),
      printService(services.printService),
      acquiringService(services.acquiringService),
      logicService(services.logicService),
      m_logger(QByteArray(), "run", 0)
{
}

IPaymentCommand::~IPaymentCommand() = default;

FlowResult IPaymentCommand::loggedFailure(const AppException &exception, const QByteArray &function) const
{
    Logger::debugInfo(QStringLiteral("%1: %2 %3").arg(getName(), exception.message(), exception.description()),
                      ZT_FILE, function, __LINE__, Logger::Warning);
    return {QJSValue(exception.message()), QJSValue(exception.description())};
}

FlowResult IPaymentCommand::runCaught(const QByteArray &function, const std::function<FlowResult()> &work) const
{
    Logger scope(getName().toUtf8(), function, 0);
    try {
        return work();
    } catch (const AppException &exception) {
        return loggedFailure(exception, function);
    }
}

QString IPaymentCommand::orderUuid() const
{
    return hasFixedScope() ? m_scope->orderUuid : env->order.value().uuid;
}

QList<Receipt> IPaymentCommand::receiptsToPay(const QString &receiptUuid) const
{
    if (hasFixedScope()) {
        QList<Receipt> receipts;
        for (const QString &uuid : m_scope->receiptUuids)
            receipts << logicService->receipt(uuid).receipt().result();
        return receipts;
    }
    if (!receiptUuid.isEmpty())
        return {logicService->receipt(receiptUuid).receipt().result()};
    return logicService->order(env->order.value().uuid).receipts(Receipt::TYPE_FULL).result();
}

QList<Receipt> IPaymentCommand::receiptsToFinish() const
{
    QList<Receipt> receipts;
    if (!hasFixedScope())
        return receipts;
    for (const QString &uuid : m_scope->finishUuids)
        receipts << logicService->receipt(uuid).receipt().result();
    return receipts;
}

QList<ReceiptItem> IPaymentCommand::itemsToPay(const QString &receiptUuid) const
{
    if (!hasFixedScope() && receiptUuid.isEmpty())
        return logicService->order(env->order.value().uuid).items(Receipt::TYPE_FULL).result();
    QList<ReceiptItem> items;
    for (const Receipt &receipt : receiptsToPay(receiptUuid)) {
        if (!receipt.uuid.isEmpty())
            items << logicService->receipt(receipt.uuid).items().result();
    }
    return items;
}
