#include "PingClusterFlow.h"

#include "ApiFlowWork.h"
#include "services/api/ZTApiService.h"

PingClusterFlow::PingClusterFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("ping_cluster_flow")), apiService(services.apiService)
{
}

QFuture<FlowResult> PingClusterFlow::run()
{
    ZT_SCOPE("run");
    if (!apiService)
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(AppException().message()), QJSValue(QString())});
    return ApiFlowWork::answer(apiService->requestPing(), ZT_FILE, [](const QJsonObject &answer) {
        const QJsonValue ping = answer.value(QStringLiteral("ping"));
        // Missing or not a number reads as 0.
        const int ms = ping.isDouble() ? int(ping.toDouble()) : 0;
        return FlowResult{QJSValue(false), QJSValue(ms)};
    });
}
