#include "MarkirovkaOfflineService.h"

#include "LMCHZApiException.h"
#include "MarkirovkaOfflineApi.h"
#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "env/AppEnv.h"

#include <QCoreApplication>
#include <algorithm>
#include <QPointer>
#include <QFuture>

namespace {

void answer(QJSValue cb, const QString &title, const QString &text)
{
    if (cb.isCallable())
        cb.call({QJSValue(title), QJSValue(text)});
}

} // namespace

MarkirovkaOfflineService::MarkirovkaOfflineService(AppEnv *env, QObject *parent)
    : IMarkirovkaOfflineService(parent)
    , m_env(env)
    , m_lmchzModel(env)
{
    m_statusTimer.setInterval(60000);
    connect(&m_statusTimer, &QTimer::timeout, this, &MarkirovkaOfflineService::checkAllStatuses);
}

MarkirovkaOfflineService::~MarkirovkaOfflineService() = default;

bool MarkirovkaOfflineService::enabled() const
{
    return m_env->markirovkaOfflineConfig.value().enabled;
}

void MarkirovkaOfflineService::run()
{
    initApis();
    checkAllStatuses();
    m_statusTimer.start();
    if (!m_subscribed) {
        m_subscribed = true;
        connect(&m_env->markirovkaOfflineConfig, &PrivateEnvVariable::changed, this, &MarkirovkaOfflineService::restart);
    }
}

void MarkirovkaOfflineService::stop()
{
    m_statusTimer.stop();
    QMutexLocker lock(&m_lock);
    m_apis.clear();
}

void MarkirovkaOfflineService::restart()
{
    if (m_env->markirovkaOfflineConfig.value().enabled)
        run();
    else
        stop();
}

void MarkirovkaOfflineService::initApis()
{
    const MarkirovkaOfflineConfig modules = m_env->markirovkaOfflineConfig.value();
    const MarkirovkaOnlineConfig online = m_env->markirovkaOnlineConfig.value();
    QHash<int, QSharedPointer<IMarkirovkaApi>> apis;
    for (auto it = modules.instances.cbegin(); it != modules.instances.cend(); ++it) {
        if (!it->isActive)
            continue;
        // The last handle may go on a pool thread; the client itself goes on its own.
        QSharedPointer<MarkirovkaOfflineApi> client(new MarkirovkaOfflineApi, &QObject::deleteLater);
        // The module takes the operator key of the same legal entity as its token.
        client->initApiConfig(*it, online.instance(it.key()).xApiKey, QString());
        apis.insert(it.key(), client);
    }
    QMutexLocker lock(&m_lock);
    m_apis = apis;
}

QSharedPointer<IMarkirovkaApi> MarkirovkaOfflineService::client(int legalEntityId) const
{
    QMutexLocker lock(&m_lock);
    return m_apis.value(legalEntityId);
}

bool MarkirovkaOfflineService::isCurrent(int legalEntityId, const QSharedPointer<IMarkirovkaApi> &client) const
{
    QMutexLocker lock(&m_lock);
    return m_apis.value(legalEntityId) == client;
}

void MarkirovkaOfflineService::checkAllStatuses()
{
    QHash<int, QSharedPointer<IMarkirovkaApi>> apis;
    {
        QMutexLocker lock(&m_lock);
        apis = m_apis;
    }
    QPointer<MarkirovkaOfflineService> self(this);
    for (auto it = apis.cbegin(); it != apis.cend(); ++it) {
        const int legalEntityId = it.key();
        const QSharedPointer<IMarkirovkaApi> client = it.value();
        // Runs on the pool thread that completes the call; the client is held by its handle.
        client->getStatus()
            .then([self, legalEntityId, client](const StatusResponse &status) {
                if (self)
                    self->onStatus(legalEntityId, client, status);
            })
            .onFailed([self, client](const AppException &e) {
                if (self)
                    self->onStatusFailed(client, e.message(), e.description());
            });
    }
}

void MarkirovkaOfflineService::onStatus(int legalEntityId, const QSharedPointer<IMarkirovkaApi> &client,
                                        const StatusResponse &status)
{
    // A client replaced or dropped since the call shows nothing.
    if (!isCurrent(legalEntityId, client))
        return;
    m_lmchzModel.setLmChzStatus(legalEntityId, status);
    // Polls of one client may answer together on two pool threads.
    QMutexLocker notices(&m_noticeLock);
    if (!client->hasConnected()) {
        client->setHasConnected();
        Q_EMIT push(PushType::Information, tr("Подключение ЛМ ЧЗ выполнено"), false);
    }
    switch (status.statusError()) {
    case StatusResponse::Initialization:
        if (!client->hasInitialization()) {
            client->setHasInitialization();
            Q_EMIT push(PushType::Information, tr("Выполняется инициализация ЛМ ЧЗ"), false);
        }
        break;
    case StatusResponse::Ready:
        if (!client->hasReady()) {
            client->setHasReady();
            Q_EMIT push(PushType::Information, tr("ЛМ ЧЗ готов к работе"), false);
        }
        break;
    default: break;
    }
}

void MarkirovkaOfflineService::onStatusFailed(const QSharedPointer<IMarkirovkaApi> &client, const QString &message,
                                              const QString &description)
{
    {
        QMutexLocker lock(&m_lock);
        if (std::find(m_apis.cbegin(), m_apis.cend(), client) == m_apis.cend())
            return;
    }
    QMutexLocker notices(&m_noticeLock);
    if (client->hasConnected())
        return;
    client->setHasConnected();
    Logger::debugInfo(QStringLiteral("%1 %2").arg(message, description), ZT_FILE, "checkAllStatuses", __LINE__,
                      Logger::Warning);
    Q_EMIT push(PushType::Error, tr("Ошибка при получении статуса ЛМ ЧЗ"), false);
}

void MarkirovkaOfflineService::initLmchz(int legalEntityId, QJSValue cb)
{
    const QSharedPointer<IMarkirovkaApi> api = client(legalEntityId);
    if (!api) {
        answer(cb, tr("Невозможно инициализировать ЛМ ЧЗ"), tr("Внутренная ошибка приложения"));
        return;
    }
    QPointer<MarkirovkaOfflineService> self(this);
    GuiSteps::then<void>(this, api->init(), [self, cb](QFuture<int> finished) {
        try {
            finished.result();
            answer(cb, QString(), tr("Выполняется инициализация ЛМ ЧЗ"));
        } catch (const LMCHZApiException &e) {
            Logger::debugInfo(QStringLiteral("%1 %2").arg(e.message(), e.description()), ZT_FILE, "initLmchz",
                              __LINE__, Logger::Info);
            answer(cb, tr("Ошибка"), tr("Не удалось инициализировать ЛМ ЧЗ"));
        } catch (const AppException &e) {
            // A time-out too gets its answer: the page must not wait forever.
            Logger::debugInfo(QStringLiteral("%1 %2").arg(e.message(), e.description()), ZT_FILE, "initLmchz",
                              __LINE__, Logger::Warning);
            answer(cb, tr("Ошибка"), tr("Не удалось инициализировать ЛМ ЧЗ"));
            return;
        }
        if (self)
            self->checkAllStatuses();
    });
}

QFuture<MarkirovkaOfflineResponse> MarkirovkaOfflineService::checkCisCode(const QByteArray &code, int legalEntityId)
{
    const QSharedPointer<IMarkirovkaApi> api = client(legalEntityId);
    if (!api) {
        const QString text = tr("Нет подходящего ЛМ ЧЗ для юр. лица");
        Logger::debugInfo(text, ZT_FILE, "checkCisCode", __LINE__, Logger::Warning);
        Q_EMIT push(PushType::Error, text, false);
        return QtFuture::makeReadyFuture(MarkirovkaOfflineResponse(QJsonObject()));
    }
    // The handle rides along so a rebuild cannot delete the client mid-call; asked
    // from a pool thread, so attached on a stand-in of the check.
    return PoolWork::over(api->outCheck(code), [api](QFuture<MarkirovkaOfflineResponse> checking) {
        return checking.then([api](const MarkirovkaOfflineResponse &response) { return response; });
    });
}

bool MarkirovkaOfflineService::isEnableByLegalEnityId(int legalEntityId) const
{
    QMutexLocker lock(&m_lock);
    return m_apis.contains(legalEntityId);
}
