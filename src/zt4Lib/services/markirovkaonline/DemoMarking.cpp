#include "DemoMarking.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/env/ENVRepo.h"

namespace {

QString variable(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

void store(const QString &key, const QJsonObject &value)
{
    ENVRepo::asyncInsertENV(key, value).onFailed([key](const AppException &e) {
        Logger::debugInfo(QStringLiteral("%1: %2").arg(key, e.message()), ZT_FILE, "provide", __LINE__, Logger::Warning);
    });
}

} // namespace

void DemoMarking::provide(AppEnv *env)
{
    if (env->legalEntityModel.rowCount() == 0)
        return;
    const QString id = QString::number(env->legalEntityModel.at(0).id);
    if (env->markirovkaOnlineConfig.value().instances.isEmpty()) {
        const QJsonObject online{{id, QJsonObject{{QStringLiteral("is_active"), true},
                                                  {QStringLiteral("x-api-key"), variable(apiKeyVariable, QStringLiteral("demo-api-key"))}}}};
        store(MarkirovkaOnlineConfig().name(), online);
        env->markirovkaOnlineConfig.set(MarkirovkaOnlineConfig(online));
    }
    if (env->markirovkaOfflineConfig.value().instances.isEmpty()) {
        const QJsonObject offline{{id, QJsonObject{{QStringLiteral("is_active"), true},
                                                   {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                                                   {QStringLiteral("port"), variable(modulePortVariable, QStringLiteral("5995"))},
                                                   {QStringLiteral("login"), QStringLiteral("admin")},
                                                   {QStringLiteral("password"), QStringLiteral("admin")}}}};
        store(MarkirovkaOfflineConfig().name(), offline);
        env->markirovkaOfflineConfig.set(MarkirovkaOfflineConfig(offline));
    }
}
