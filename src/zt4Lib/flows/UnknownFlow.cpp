#include "UnknownFlow.h"

#include <QObject>
#include <QFuture>

UnknownFlow::UnknownFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("unknown_flow"))
{
}

QFuture<FlowResult> UnknownFlow::run()
{
    ZT_SCOPE("run");
    return QtFuture::makeReadyFuture(FlowResult{QJSValue(QObject::tr("Неизвестное действие"))});
}
