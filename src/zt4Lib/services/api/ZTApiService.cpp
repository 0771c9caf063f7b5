#include "ZTApiService.h"

#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/api/ZTAPI.h"

#include <QJsonObject>
#include <QStringList>

ZTApiService::ZTApiService(AppEnv *env, ZTAPI *api, QObject *parent)
    : IService(parent), m_env(env), m_api(api)
{
    connect(&m_checkOnline, &QTimer::timeout, this, &ZTApiService::checkOnline);
    connect(m_api, &ZTAPI::errorRequest, this, &ZTApiService::increaseApiError);
}

ZTApiService::~ZTApiService() = default;

void ZTApiService::run()
{
    // The login starts with the domain login's request.
}

void ZTApiService::stop()
{
    m_logged = false;
}

void ZTApiService::useHttps(bool on)
{
    m_api->useHttps(on);
}

void ZTApiService::ignoreSslErrors(bool on)
{
    m_api->useIgnoreSslError(on);
}

QString ZTApiService::readLoginText(const QString &text)
{
    if (!text.contains(QLatin1Char('/')))
        return text;
    const QStringList parts = text.split(QLatin1Char('/'));
    if (!m_env->isSupportMode.value())
        m_env->isSupportMode.set(true);
    m_api->useSupportMode();
    m_env->terminalUuid.set(parts.value(1)); // ignored while locked
    m_env->syncModel.setReadOnly(true);
    return parts.value(0);
}

void ZTApiService::setOnline(bool online)
{
    if (m_env->isOnline.value() != online)
        m_env->isOnline.set(online);
}

void ZTApiService::startCheckOnline()
{
    // A zero or negative period would spin on the GUI thread.
    const int period = m_env->terminalConfig.value().check_online_timeout;
    m_checkOnline.start(period > 0 ? period : TermianlConfig().check_online_timeout);
}

APIFuture ZTApiService::requestToken(const QString &domain)
{
    ZT_SCOPE("requestToken");
    const QString account = readLoginText(domain);
    APIFuture request = m_api->requestToken(account, m_env->terminalUuid.value());
    // Back on the GUI thread, which alone writes the environment.
    return GuiSteps::then<QJsonObject>(this, request, [this](APIFuture finished) -> QJsonObject {
        try {
            const QJsonObject answer = finished.result();
            if (answer.value(QStringLiteral("is_outdated")).toBool(false))
                Q_EMIT error(tr("У вас устаревшая версия программы"),
                             tr("Ваша версия устарела и скоро перестанет работать. Обновите программу"));
            setOnline(true);
            m_logged = true;
            Q_EMIT logged();
            return answer;
        } catch (const AppException &e) {
            ZT_LOG(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), "requestToken",
                   Logger::Warning);
            setOnline(false);
            m_logged = true;
            Q_EMIT logged();
            Q_EMIT error(tr("Не удалось подключиться к серверу"), tr("Работа в режиме онлайн невозможна"));
            startCheckOnline();
            return QJsonObject();
        }
    });
}

APIFuture ZTApiService::requestRegistration(const QString &domain)
{
    ZT_SCOPE("requestRegistration");
    const QString account = readLoginText(domain);
    return m_api->requestRegistration(account, m_env->terminalUuid.value());
}

APIFuture ZTApiService::requestSyncOff()
{
    return m_api->requestSyncOff();
}

void ZTApiService::increaseApiError()
{
    ++m_apiErrors;
    if (m_apiErrors < m_env->terminalConfig.value().max_api_error)
        return;
    setOnline(false);
    startCheckOnline();
}

void ZTApiService::checkOnline()
{
    ZT_SCOPE("checkOnline");
    APIFuture request = m_api->requestToken(m_env->domain.value(), m_env->terminalUuid.value());
    GuiSteps::then<void>(this, request, [this](APIFuture finished) {
        try {
            finished.waitForFinished();
            m_apiErrors = 0;
            m_checkOnline.stop();
            setOnline(true);
        } catch (const AppException &) {
            // The timer ticks again.
        }
    });
}
