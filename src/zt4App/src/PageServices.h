#pragma once

class BusinessAccessService;
class UserAccessService;
class ScanService;
class CodeCheckService;
class AcquiringService;
class ScaleService;
class MathCoreService;
class LogicService;
class MarkirovkaOnlineService;

// The services every page controller and every action reaches; filled once by
// the core, copied into each page and handed to each action. Not owned.
struct PageServices
{
    BusinessAccessService *businessAccessService = nullptr;
    UserAccessService *userAccessService = nullptr;
    ScanService *scanService = nullptr;
    CodeCheckService *codeCheckService = nullptr;
    AcquiringService *acquiringService = nullptr;
    ScaleService *scaleService = nullptr;
    MathCoreService *mathCoreService = nullptr;
    LogicService *logicService = nullptr;
    MarkirovkaOnlineService *markOnlineService = nullptr;
};
