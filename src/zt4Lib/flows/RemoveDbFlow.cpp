#include "RemoveDbFlow.h"

#include "FlowWork.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/acquiring/IAcquiringService.h"
#include "services/api/ZTApiService.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "services/cashdraw/CashdrawService.h"
#include "services/codecheck/CodeCheckService.h"
#include "services/crashdump/CrashDumpService.h"
#include "services/db/DBService.h"
#include "services/docsInBox/egais/IDocsInBoxEgaisService.h"
#include "services/docsInBox/marking/DocsInBoxMarkingService.h"
#include "services/env/ENVService.h"
#include "services/fiscalKktService/IFiscalKktService.h"
#include "services/kkt/AbstractService.h"
#include "services/logic/LogicService.h"
#include "services/logs/LogService.h"
#include "services/markirovkaoffline/IMarkirovkaOfflineService.h"
#include "services/markirovkaonline/IMarkirovkaOnlineService.h"
#include "services/mathcore/MathCoreService.h"
#include "services/orderScreenApp/OrderScreenAppService.h"
#include "services/printing/IPrintService.h"
#include "services/rotation/RotationDBService.h"
#include "services/scale/IScaleService.h"
#include "services/scanner/ScanService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "services/useraccess/UserAccessService.h"

#include <QObject>

#include <optional>

RemoveDbFlow::RemoveDbFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("remove_db_flow")), services(services)
{
}

QFuture<FlowResult> RemoveDbFlow::run()
{
    ZT_SCOPE("run");
    // Every service, in the order of the services record. The exchange stays stopped until
    // the next domain login runs it: nothing is exchanged into the emptied database.
    const QList<IService *> running = {
        services.dbService,          services.envService,           services.syncDBService,
        services.markOnlineService,
        services.markOfflineService, services.rotationDBService,
        services.logService,         services.apiService,           services.mathCoreService,
        services.kktService,         services.codeCheckService,     services.printService,
        services.scanService,        services.scaleService,         services.cashdrawService,
        services.acquiringService,   services.businessAccessService,
        services.userAccessService,  services.crashDumpService,     services.logicService,
        services.fiscalKktService,   services.docsInBoxEgaisService, services.docsInBoxMarkingService,
        services.orderScreenAppService,
    };
    for (IService *service : running) {
        if (service)
            service->stop();
    }

    env->reset();

    std::optional<FlowResult> failure;
    if (auto *logs = dynamic_cast<LogService *>(services.logService))
        logs->downAllMigrations();
    if (services.dbService && !services.dbService->downAllMigrations()) {
        // Rolled back whole: the data stays, and the back office keeps this terminal.
        failure = FlowWork::failure(TextException(QObject::tr("Не удалось удалить базу данных"),
                                                  QObject::tr("Таблицы базы данных остались на месте")));
    } else if (services.apiService) {
        // Sent, not awaited: the answer and the failure are the back office's business.
        services.apiService->requestSyncOff();
    }

    // Restarted whatever the drop did, so the log and the schema are there again.
    try {
        const QList<IService *> restarted = {services.logService, services.dbService, services.envService,
                                             services.userAccessService, services.businessAccessService};
        for (IService *service : restarted) {
            if (service)
                service->run();
        }
    } catch (const AppException &e) {
        if (!failure)
            failure = FlowWork::failure(e);
    }
    if (failure) {
        // Logged once the log database is back.
        const QString text = QStringLiteral("\"%1\" \"%2\"").arg(failure->value(0).toString(),
                                                                  failure->value(1).toString());
        Logger::debugInfo(text, ZT_FILE, "run", __LINE__, Logger::Warning);
        return QtFuture::makeReadyFuture(*failure);
    }
    return QtFuture::makeReadyFuture(FlowResult{QJSValue(false)});
}
