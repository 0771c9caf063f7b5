#include "DemoEgais.h"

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

} // namespace

void DemoEgais::provide(AppEnv *env)
{
    if (env->legalEntityModel.rowCount() == 0 || !env->docsInBoxConfig.value().instances.isEmpty())
        return;
    const QString id = QString::number(env->legalEntityModel.at(0).id);
    const QJsonObject value{
        {id, QJsonObject{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1")
                                                     .arg(variable(portVariable, QStringLiteral("8898")))},
                         {QStringLiteral("token"), variable(tokenVariable, QStringLiteral("demo-token"))},
                         {QStringLiteral("test_mode"), true},
                         {QStringLiteral("is_egais_enabled"), true},
                         {QStringLiteral("is_marking_enabled"), true}}}};
    const QString key = DocsInBoxConfig().name();
    ENVRepo::asyncInsertENV(key, value).onFailed([key](const AppException &e) {
        Logger::debugInfo(QStringLiteral("%1: %2").arg(key, e.message()), ZT_FILE, "provide", __LINE__,
                          Logger::Warning);
    });
    env->docsInBoxConfig.set(DocsInBoxConfig(value));
}
