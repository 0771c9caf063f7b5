#include "FlowWork.h"

#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"
#include "services/logic/LogicService.h"
#include "services/useraccess/UserAccessService.h"

#include <QObject>

namespace FlowWork {

FlowResult failure(const AppException &exception)
{
    return {QJSValue(exception.message()), QJSValue(exception.description())};
}

FlowResult loggedFailure(const AppException &exception, const QByteArray &file)
{
    Logger::debugInfo(AsyncSQLQuery::failureText(exception), file, "run", __LINE__, Logger::Warning);
    return failure(exception);
}

void guard(BusinessAccessService *service, BusinessAccessService::Action action, const QVariant &argument,
           const QString &title)
{
    // A terminal built without the guard has nothing to refuse with.
    if (!service)
        return;
    const AccessResult answer = service->can(action, argument);
    if (!answer.allowed)
        throw TextException(title, answer.message);
}

void guardStoredOrder(BusinessAccessService *business, LogicService *logic, UserAccessService *access,
                      const QString &orderUuid, const QString &title)
{
    if (!orderUuid.isEmpty() && logic) {
        const OrderLogic stored = logic->order(orderUuid);
        const Order order = stored.order().result();
        // No such row goes to the rule, which lets an empty order pass; a removed one is gone.
        if (!order.uuid.isEmpty() && order.deleted_at != 0)
            throw TextException(title, QObject::tr("Невалидный заказ"));
        if (order.is_paid)
            throw TextException(title, QObject::tr("Заказ оплачен"));
        if (order.is_closed)
            throw TextException(title, QObject::tr("Заказ закрыт"));
        for (const Receipt &receipt : stored.receipts(Receipt::TYPE_FULL).result()) {
            // A fiscal document is out for it: the lines are what the register printed. One
            // waiting for its correction is the dangerous operation's, asked apart.
            if (receipt.is_fiscal && !receipt.waiting_correction)
                throw TextException(title, QObject::tr("Заказ частично оплачен"));
        }
        if (order.is_printed_predcheck && !(access && access->authorize({QStringLiteral("order_dangerous_operation")},
                                                                         orderUuid)))
            throw TextException(title, QObject::tr("Предчек распечатан"));
    }
    guard(business, BusinessAccessService::EditOrder, orderUuid, title);
}

void guardLineOf(LogicService *logic, const QString &itemUuid, const QString &orderUuid, const QString &title)
{
    if (itemUuid.isEmpty() || !logic)
        return;
    const ReceiptItem item = logic->receiptItem(itemUuid).item().result();
    // No such line is the flow's own refusal, in its own words.
    if (item.uuid.isEmpty())
        return;
    if (logic->receipt(item.receipt_uuid).receipt().result().order_uuid != orderUuid)
        throw TextException(title, QObject::tr("Невалидная позиция"));
}

void setCurrentOrder(AppEnv *env, const Order &order)
{
    AsyncSQLQuery::applyOnGuiThread(env, QtFuture::makeReadyFuture(order),
                                    [](AppEnv *target, const Order &current) { target->order.set(current); })
        .waitForFinished();
}

} // namespace FlowWork
