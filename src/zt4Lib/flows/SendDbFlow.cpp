#include "SendDbFlow.h"

#include "ApiFlowWork.h"
#include "db/AsyncSQLQuery.h"
#include "services/api/ZTApiService.h"

#include <QCoreApplication>

SendDbFlow::SendDbFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("send_db_flow")), apiService(services.apiService)
{
}

QFuture<FlowResult> SendDbFlow::run()
{
    ZT_SCOPE("run");
    if (!apiService)
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(AppException().message()), QJSValue(QString())});
    // The file goes out whole: what its write-ahead log still holds is moved
    // into it first (off the GUI thread); the request is made on the GUI thread.
    IPointService *api = apiService;
    APIFuture request = AsyncSQLQuery::run(QStringLiteral("PRAGMA wal_checkpoint(FULL)"))
                            .then(QCoreApplication::instance(), [api] { return api->requestSendDb(); })
                            .unwrap();
    return ApiFlowWork::answer(request, ZT_FILE, [](const QJsonObject &) { return FlowResult(); });
}
