#include "DemoEgais.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/env/ENVRepo.h"

#include <QSharedPointer>

namespace {

QString variable(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Whether the list allowed the entry (made, or sent by the back office): nothing is left to wait for.
bool madeEntry(AppEnv *env)
{
    if (!env->docsInBoxConfig.value().instances.isEmpty())
        return true;
    if (env->legalEntityModel.rowCount() == 0)
        return false;
    const QString id = QString::number(env->legalEntityModel.at(0).id);
    const QJsonObject value{
        {id, QJsonObject{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1")
                                                     .arg(variable(DemoEgais::portVariable, QStringLiteral("8898")))},
                         {QStringLiteral("token"), variable(DemoEgais::tokenVariable, QStringLiteral("demo-token"))},
                         {QStringLiteral("test_mode"), true},
                         {QStringLiteral("is_egais_enabled"), true},
                         {QStringLiteral("is_marking_enabled"), true}}}};
    const QString key = DocsInBoxConfig().name();
    ENVRepo::asyncInsertENV(key, value).onFailed([key](const AppException &e) {
        Logger::debugInfo(QStringLiteral("%1: %2").arg(key, e.message()), ZT_FILE, "provide", __LINE__,
                          Logger::Warning);
    });
    env->docsInBoxConfig.set(DocsInBoxConfig(value));
    return true;
}

} // namespace

void DemoEgais::provide(AppEnv *env, QObject *context)
{
    if (madeEntry(env))
        return;
    auto waiting = QSharedPointer<QMetaObject::Connection>::create();
    *waiting = QObject::connect(&env->legalEntityModel, &QAbstractItemModel::modelReset, context, [env, waiting] {
        if (madeEntry(env))
            QObject::disconnect(*waiting);
    });
}
