#include "AuthDomainFlow.h"

#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/api/ZTAPIException.h"
#include "services/api/ZTApiService.h"
#include "services/api/ZTAPI.h"
#include "services/env/ENVRepo.h"

#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QStringList>

#include <memory>

namespace {

FlowResult tokenFailure()
{
    return {QJSValue(QObject::tr("Не удалось подключиться к серверу.")),
            QJSValue(QObject::tr("Работа в режиме онлайн невозможна."))};
}

FlowResult criticalFailure(const AppException &e)
{
    Logger::debugInfo(QStringLiteral("\"%1\"").arg(e.message()), ZT_FILE, "run", __LINE__, Logger::Critical);
    return {QJSValue(e.message())};
}

} // namespace

AuthDomainFlow::AuthDomainFlow(AppEnv *env, const AppServices &services, const QJsonObject &args)
    : IFlow(env, services, args, QStringLiteral("auth_domain_flow")),
      apiService(services.apiService),
      domain(args.value(QStringLiteral("domain")).toString())
{
}

bool AuthDomainFlow::isValidAccount(const QString &domain)
{
    // The support form names a terminal too: an empty part of it is no name.
    const QStringList parts = domain.split(QLatin1Char('/'));
    if (parts.size() > 1 && parts.contains(QString()))
        return false;
    return ZTAPI::isAccountLabel(parts.first());
}

QFuture<FlowResult> AuthDomainFlow::run()
{
    ZT_SCOPE("run");
    if (!isValidAccount(domain)) {
        ZT_LOG(QStringLiteral("refused an account that is no host-name label"), "run", Logger::Warning);
        return QtFuture::makeReadyFuture(FlowResult{QJSValue(QObject::tr("Невалидный домен"))});
    }
    if (!apiService)
        return QtFuture::makeReadyFuture(tokenFailure());
    // The held domain decides, not the typed one: a terminal that logged in once asks for the token.
    return env->domain.value().isEmpty() ? registrationPath() : tokenPath();
}

QFuture<FlowResult> AuthDomainFlow::tokenPath()
{
    const QString typed = domain;
    AppEnv *environment = env;
    // The login service answers on the GUI thread, so the row and the locks are written there.
    return apiService->requestToken(typed)
        .then([typed, environment](const QJsonObject &) -> FlowResult {
            ENVRepo::insertENV(QStringLiteral("domain"), typed);
            environment->domain.lock();
            environment->host.lock();
            environment->terminalUuid.lock();
            return {QJSValue(false)};
        })
        .onFailed([]() -> FlowResult { return tokenFailure(); });
}

QFuture<FlowResult> AuthDomainFlow::registrationPath()
{
    const QString typed = domain;
    AppEnv *environment = env;
    AuthDomainFlow *self = this; // lives until its answer has been delivered
    // The answer runs on the network's pool thread while the GUI thread may end the
    // second run at once: that future is unwrapped the safe way.
    return PoolWork::unwrap(apiService->requestRegistration(typed)
        .then([typed, environment, self](QFuture<QJsonObject> answered) -> QFuture<FlowResult> {
            try {
                answered.waitForFinished();
                return QtFuture::makeReadyFuture(
                    FlowResult{QJSValue(QObject::tr("Запрос на регистрацию отправлен"))});
            } catch (const ZTAPIException &e) {
                if (e.code() != 1003)
                    return QtFuture::makeReadyFuture(criticalFailure(e));
            } catch (const AppException &e) {
                return QtFuture::makeReadyFuture(criticalFailure(e));
            }
            // Registered already: the environment takes the domain on its own
            // thread, and a second run asks for the token. It goes straight to
            // the token path, so a locked empty domain cannot loop back here.
            auto promise = std::make_shared<QPromise<FlowResult>>();
            promise->start();
            QFuture<FlowResult> second = promise->future();
            QMetaObject::invokeMethod(environment, [typed, environment, self, promise] {
                environment->domain.set(typed); // ignored while locked
                Logger scope(ZT_FILE, "run", __LINE__);
                self->tokenPath().then([promise](const FlowResult &result) {
                    promise->addResult(result);
                    promise->finish();
                });
            });
            return second;
        }));
}
