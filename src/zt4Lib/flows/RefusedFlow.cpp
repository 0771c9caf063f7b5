#include "RefusedFlow.h"

#include <QObject>

RefusedFlow::RefusedFlow(AppEnv *env, const AppServices &services, const QJsonObject &args,
                         const QString &description)
    : IFlow(env, services, args, QStringLiteral("refused_flow")), m_description(description)
{
}

QFuture<FlowResult> RefusedFlow::run()
{
    return QtFuture::makeReadyFuture(FlowResult{QJSValue(QObject::tr("Недостаточно прав")), QJSValue(m_description)});
}
