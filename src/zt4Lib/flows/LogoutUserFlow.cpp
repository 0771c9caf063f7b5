#include "LogoutUserFlow.h"

#include "env/AppEnv.h"

LogoutUserFlow::LogoutUserFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("logout_user_flow"))
{
}

QFuture<FlowResult> LogoutUserFlow::run()
{
    ZT_SCOPE("run");
    env->user.set(User());
    return QtFuture::makeReadyFuture(FlowResult());
}
