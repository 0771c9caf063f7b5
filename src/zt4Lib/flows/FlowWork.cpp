#include "FlowWork.h"

#include "core/exceptions/TextException.h"
#include "db/AsyncSQLQuery.h"
#include "env/AppEnv.h"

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

void setCurrentOrder(AppEnv *env, const Order &order)
{
    AsyncSQLQuery::applyOnGuiThread(env, QtFuture::makeReadyFuture(order),
                                    [](AppEnv *target, const Order &current) { target->order.set(current); })
        .waitForFinished();
}

} // namespace FlowWork
