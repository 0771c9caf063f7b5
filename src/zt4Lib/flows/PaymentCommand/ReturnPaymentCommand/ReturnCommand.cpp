#include "ReturnCommand.h"

#include "core/exceptions/TextException.h"
#include "services/logic/LogicService.h"

#include <QObject>

ReturnCommand::ReturnCommand(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IPaymentCommand(env, services, args),
      m_baseUuid(args.value(QStringLiteral("receipt_uuid")).toString())
{
}

QString ReturnCommand::noReceiptText()
{
    return QObject::tr("Не удалось найти чек");
}

QString ReturnCommand::noOrderText()
{
    return QObject::tr("Не удалось найти заказ");
}

QString ReturnCommand::noReturnReceiptText()
{
    return QObject::tr("Не удалось найти чек возврата");
}

Receipt ReturnCommand::returnReceipt() const
{
    const QString uuid = returnReceiptUuid();
    Receipt receipt;
    if (!uuid.isEmpty())
        receipt = logicService->receipt(uuid).receipt().result();
    if (receipt.uuid.isEmpty() || receipt.deleted_at != 0)
        throw TextException(noReturnReceiptText(), uuid);
    return receipt;
}
