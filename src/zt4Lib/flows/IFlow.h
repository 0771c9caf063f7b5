#pragma once

#include "app/AppServices.h"
#include "core/Futures.h"
#include "core/Logger.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>

class AppEnv;

// One business operation, created per dispatch and deleted once its answer is delivered.
class IFlow
{
public:
    IFlow(AppEnv *env, const AppServices &services, const QJsonObject &args, const QString &name)
        : env(env),
          args(args),
          userAccessService(services.userAccessService),
          businessAccessService(services.businessAccessService),
          kktService(services.kktService),
          printService(services.printService),
          acquiringService(services.acquiringService),
          scanService(services.scanService),
          mathCoreService(services.mathCoreService),
          logicService(services.logicService),
          docsInBoxEgaisService(services.docsInBoxEgaisService),
          docsInBoxMarkingService(services.docsInBoxMarkingService),
          name(name),
          logger(name.toLocal8Bit(), "run", 0)
    {
    }
    virtual ~IFlow() = default;

    virtual QFuture<FlowResult> run() = 0;

    QVariant fromArgs(const QString &key, const QVariant &defaultValue = {}) const
    {
        return args.contains(key) ? args.value(key).toVariant() : defaultValue;
    }

protected:
    AppEnv *env;
    QJsonObject args;
    UserAccessService *userAccessService;
    BusinessAccessService *businessAccessService;
    Kkt::AbstractService *kktService;
    Printing::IPrintService *printService;
    IAcquiringService *acquiringService;
    ScanService *scanService;
    MathCoreService *mathCoreService;
    LogicService *logicService;
    IDocsInBoxEgaisService *docsInBoxEgaisService;
    DocsInBoxMarkingService *docsInBoxMarkingService;
    QString name;
    Logger logger;
};
