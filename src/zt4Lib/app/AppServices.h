#pragma once

class DBService;
class ENVService;
class HttpSyncDBService;
class IMarkirovkaOnlineService;
class IMarkirovkaOfflineService;
class RotationDBService;
class ILogService;
class ZTApiService;
class MathCoreService;
class CodeCheckService;
class ScanService;
class IScaleService;
class IAcquiringService;
class BusinessAccessService;
class UserAccessService;
class CashdrawService;
class CrashDumpService;
class LogicService;
class IFiscalKktService;
class IDocsInBoxEgaisService;
class DocsInBoxMarkingService;
class OrderScreenAppService;
class ContactWatch;
class RestoredCopy;
namespace Kkt {
class AbstractService;
}
namespace Printing {
class IPrintService;
}

// Non-owning pointers to the long-lived services, copied into every flow and
// payment command. A service not built into this terminal stays null.
struct AppServices
{
    DBService *dbService = nullptr;
    ENVService *envService = nullptr;
    HttpSyncDBService *syncDBService = nullptr;
    IMarkirovkaOnlineService *markOnlineService = nullptr;
    IMarkirovkaOfflineService *markOfflineService = nullptr;
    RotationDBService *rotationDBService = nullptr;
    ILogService *logService = nullptr;
    ZTApiService *apiService = nullptr;
    MathCoreService *mathCoreService = nullptr;
    Kkt::AbstractService *kktService = nullptr;
    CodeCheckService *codeCheckService = nullptr;
    Printing::IPrintService *printService = nullptr;
    ScanService *scanService = nullptr;
    IScaleService *scaleService = nullptr;
    IAcquiringService *acquiringService = nullptr;
    BusinessAccessService *businessAccessService = nullptr;
    UserAccessService *userAccessService = nullptr;
    CashdrawService *cashdrawService = nullptr;
    CrashDumpService *crashDumpService = nullptr;
    LogicService *logicService = nullptr;
    IFiscalKktService *fiscalKktService = nullptr;
    IDocsInBoxEgaisService *docsInBoxEgaisService = nullptr;
    DocsInBoxMarkingService *docsInBoxMarkingService = nullptr;
    OrderScreenAppService *orderScreenAppService = nullptr;
    // Whether the point's other writers were heard lately; paying asks the cashier when not.
    ContactWatch *contactWatch = nullptr;
    // Whether this terminal runs on a copy of its data folder whose rows are still to come back.
    RestoredCopy *restoredCopy = nullptr;
};
