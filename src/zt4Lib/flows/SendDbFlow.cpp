#include "SendDbFlow.h"

#include "ApiFlowWork.h"
#include "services/api/ZTApiService.h"

SendDbFlow::SendDbFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("send_db_flow")), apiService(services.apiService)
{
}

QFuture<FlowResult> SendDbFlow::run()
{
    ZT_SCOPE("run");
    if (!apiService)
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(AppException().message()), QJSValue(QString())});
    return ApiFlowWork::answer(apiService->requestSendDb(), ZT_FILE, [](const QJsonObject &) { return FlowResult(); });
}
