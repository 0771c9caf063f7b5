#include "PrintXReportFlow.h"

#include "FlowWork.h"
#include "core/PoolWork.h"
#include "env/AppEnv.h"
#include "services/printing/IPrintService.h"
#include "services/printing/PrintingException.h"
#include "services/printing/documents/XReportDocument.h"

#include <QSharedPointer>

PrintXReportFlow::PrintXReportFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("print_xreport_flow"))
{
}

QFuture<FlowResult> PrintXReportFlow::run()
{
    ZT_SCOPE("run");
    QString shiftUuid = args.value(QStringLiteral("shift_uuid")).toString();
    if (shiftUuid.isEmpty())
        shiftUuid = env->generalShift.value().uuid;

    auto document = QSharedPointer<Printing::XReportDocument>::create(shiftUuid, env);
    Printing::IPrintService *printer = printService;
    // The print is asked on the pool thread that laid the report out: its future is unwrapped the safe way.
    return PoolWork::unwrap(document->init().then([document, printer]() -> VoidFuture {
               if (!printer)
                   throw PrintingException(PrintingException::SettingsNotFound);
               return printer->print(document);
           }))
        .then([shiftUuid]() {
            Logger::debugInfo(QStringLiteral("\"X-report for shift %1 %2\"").arg(shiftUuid, QStringLiteral("printed")),
                              ZT_FILE, "run", __LINE__, Logger::Info);
            return FlowResult();
        })
        .onFailed([](const AppException &e) {
            Logger::debugInfo(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), ZT_FILE, "run",
                              __LINE__, Logger::Critical);
            return FlowWork::failure(e);
        });
}
