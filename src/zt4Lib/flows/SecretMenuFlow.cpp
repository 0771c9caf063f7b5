#include "SecretMenuFlow.h"

#include "env/AppEnv.h"
#include "services/api/ZTApiService.h"

namespace {

// A wrong JSON type reads as false or 0.
bool flag(const QJsonValue &value)
{
    return value.toBool(false);
}

int whole(const QJsonValue &value)
{
    return value.isDouble() ? value.toInt() : 0;
}

} // namespace

SecretMenuFlow::SecretMenuFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("secret_menu_flow")), apiService(services.apiService)
{
}

QFuture<FlowResult> SecretMenuFlow::run()
{
    ZT_SCOPE("run");
    // The settings panel sends "ignoreSslError"; the menu's older spelling is still read.
    const QString ignoreSsl = args.contains(QStringLiteral("ignoreSslError")) ? QStringLiteral("ignoreSslError")
                                                                               : QStringLiteral("ignoreSslErros");
    if (args.contains(ignoreSsl) && apiService)
        apiService->ignoreSslErrors(flag(args.value(ignoreSsl)));
    if (args.contains(QStringLiteral("useHttps")) && apiService)
        apiService->useHttps(flag(args.value(QStringLiteral("useHttps"))));
    if (args.contains(QStringLiteral("lvlPushLog"))) {
        LogConfig config = env->logConfig.value();
        config.push_lvl = whole(args.value(QStringLiteral("lvlPushLog")));
        if (config.toJSON() != env->logConfig.value().toJSON())
            env->logConfig.set(config);
    }
    const std::pair<QString, EnvVariable<bool> *> flags[] = {
        // The environment keeps the scheme and the TLS switch too, so that the
        // service menu shows what is in force when it opens again.
        {QStringLiteral("useHttps"), &env->useHttps},
        {ignoreSsl, &env->ignoreSslError},
        {QStringLiteral("isFullscreen"), &env->isFullscreen},
        {QStringLiteral("useVirtualKeyboard"), &env->useVirtualKeyboard},
        {QStringLiteral("useMockMode"), &env->useMock},
    };
    for (const auto &[name, variable] : flags) {
        if (args.contains(name))
            variable->set(flag(args.value(name))); // announced only when it differs
    }
    return QtFuture::makeReadyFuture(FlowResult());
}
