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

// The stored entries as their row holds them, so a rewritten row keeps them.
QJsonObject onlineRow(const MarkirovkaOnlineConfig &config)
{
    QJsonObject row;
    for (auto it = config.instances.cbegin(); it != config.instances.cend(); ++it) {
        row.insert(QString::number(it.key()), QJsonObject{{QStringLiteral("is_active"), it->isActive},
                                                          {QStringLiteral("x-api-key"), it->xApiKey},
                                                          {QStringLiteral("is_test"), it->isTest},
                                                          {QStringLiteral("timeout"), it->timeout}});
    }
    return row;
}

QJsonObject offlineRow(const MarkirovkaOfflineConfig &config)
{
    QJsonObject row;
    for (auto it = config.instances.cbegin(); it != config.instances.cend(); ++it) {
        row.insert(QString::number(it.key()), QJsonObject{{QStringLiteral("is_active"), it->isActive},
                                                          {QStringLiteral("use_https"), it->useHttps},
                                                          {QStringLiteral("ip"), it->ip},
                                                          {QStringLiteral("port"), QString::number(it->port)},
                                                          {QStringLiteral("login"), it->login},
                                                          {QStringLiteral("password"), it->password}});
    }
    return row;
}

} // namespace

void DemoMarking::provide(AppEnv *env)
{
    QList<int> ids;
    for (int row = 0; row < env->legalEntityModel.rowCount(); ++row) {
        const int id = env->legalEntityModel.at(row).id;
        if (id != 0)
            ids << id;
    }
    const MarkirovkaOnlineConfig online = env->markirovkaOnlineConfig.value();
    QJsonObject onlineValue = onlineRow(online);
    bool onlineAdded = false;
    const MarkirovkaOfflineConfig offline = env->markirovkaOfflineConfig.value();
    QJsonObject offlineValue = offlineRow(offline);
    bool offlineAdded = false;
    for (const int id : std::as_const(ids)) {
        const QString key = QString::number(id);
        if (!online.instances.contains(id)) {
            onlineValue.insert(key, QJsonObject{{QStringLiteral("is_active"), true},
                                                {QStringLiteral("x-api-key"), variable(apiKeyVariable, QStringLiteral("demo-api-key"))}});
            onlineAdded = true;
        }
        if (!offline.instances.contains(id)) {
            offlineValue.insert(key, QJsonObject{{QStringLiteral("is_active"), true},
                                                 {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                                                 {QStringLiteral("port"), variable(modulePortVariable, QStringLiteral("5995"))},
                                                 {QStringLiteral("login"), QStringLiteral("admin")},
                                                 {QStringLiteral("password"), QStringLiteral("admin")}});
            offlineAdded = true;
        }
    }
    if (onlineAdded) {
        store(MarkirovkaOnlineConfig().name(), onlineValue);
        env->markirovkaOnlineConfig.set(MarkirovkaOnlineConfig(onlineValue));
    }
    if (offlineAdded) {
        store(MarkirovkaOfflineConfig().name(), offlineValue);
        env->markirovkaOfflineConfig.set(MarkirovkaOfflineConfig(offlineValue));
    }
}
