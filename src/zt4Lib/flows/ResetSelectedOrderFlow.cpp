#include "ResetSelectedOrderFlow.h"

#include "FlowWork.h"
#include "records/Order.h"

ResetSelectedOrderFlow::ResetSelectedOrderFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("reset_selected_order"))
{
}

QFuture<FlowResult> ResetSelectedOrderFlow::run()
{
    ZT_SCOPE("run");
    FlowWork::setCurrentOrder(env, Order());
    return QtFuture::makeReadyFuture(FlowResult{QJSValue(false)});
}
