#include "ZTApiService.h"

#include "core/GuiSteps.h"
#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/api/TerminalFingerprint.h"
#include "services/api/ZTAPI.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

ZTApiService::ZTApiService(AppEnv *env, ZTAPI *api, QObject *parent)
    : IPointService(parent), m_env(env), m_api(api)
{
    connect(&m_checkOnline, &QTimer::timeout, this, &ZTApiService::checkOnline);
    // Every login proves the device by the data folder's secret.
    m_api->useDataFolderFingerprint();
    if (!m_env->appVersion.value().isEmpty())
        m_api->setVersion(m_env->appVersion.value(), m_env->versionCode.value());
    // Emitted on pool threads: queued to this one.
    connect(m_api, &ZTAPI::errorRequest, this, &ZTApiService::increaseApiError);
    connect(m_api, &ZTAPI::registrationRefused, this, &ZTApiService::setRegistrationRefused);
}

QString ZTApiService::registrationRefusedText()
{
    return tr("Бэк-офис не знает этот терминал (регистрация отозвана или не выполнена): обмен с бэк-офисом и "
              "другими терминалами остановлен. Владелец регистрирует устройство заново");
}

void ZTApiService::setRegistrationRefused(bool refused)
{
    if (m_registrationRefused == refused)
        return;
    m_registrationRefused = refused;
    if (refused) {
        ZT_LOG(QStringLiteral("the back office refused this device's token: exchange and broker stop"),
               "setRegistrationRefused", Logger::Critical);
        setOnline(false);
        // Asked again until the owner registers the device anew.
        startCheckOnline();
    }
    Q_EMIT registrationRefusedChanged();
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

QString ZTApiService::databasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/point.db");
}

QString ZTApiService::readLoginText(const QString &text)
{
    if (!text.contains(QLatin1Char('/')))
        return ZTAPI::isAccountLabel(text) ? text : QString();
    // The account becomes the request's host and the uuid the terminal this
    // one acts as: an empty part of either is refused, not guessed.
    const QStringList parts = text.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty())
            return QString();
    }
    if (!ZTAPI::isAccountLabel(parts.first()))
        return QString();
    if (!m_env->isSupportMode.value())
        m_env->isSupportMode.set(true);
    m_api->useSupportMode();
    m_env->terminalUuid.set(parts.at(1)); // ignored while locked
    m_env->syncModel.setReadOnly(true);
    return parts.first();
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

APIFuture ZTApiService::onOwnThread(std::function<APIFuture()> step)
{
    if (QThread::currentThread() == thread())
        return step();
    // Finished on the service's thread, held for what the caller attaches at once.
    auto promise = std::make_shared<PoolWork::HeldPromise<QJsonObject>>();
    promise->start();
    APIFuture answer = promise->future();
    // A service gone before its turn leaves the promise unfinished: the answer is cancelled.
    QMetaObject::invokeMethod(this, [step, promise] {
        step().then([promise](APIFuture done) {
            try {
                promise->addResult(done.result());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    });
    return answer;
}

APIFuture ZTApiService::requestToken(const QString &domain)
{
    return onOwnThread([this, domain]() -> APIFuture {
        ZT_SCOPE("requestToken");
        const QString account = readLoginText(domain);
        if (account.isEmpty()) {
            ZT_LOG(QStringLiteral("refused a login text that names no account"), "requestToken", Logger::Warning);
            return GuiSteps::failed<QJsonObject>(TextException(tr("Невалидный домен"), QString()));
        }
        APIFuture request = m_api->requestToken(account, m_env->terminalUuid.value());
        // Back on this thread, which alone writes the environment.
        return GuiSteps::then<QJsonObject>(this, request, [this](APIFuture finished) -> QJsonObject {
            tellKeptAside();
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
    });
}

void ZTApiService::tellKeptAside()
{
    for (const QString &file : TerminalFingerprint::takeKeptAside())
        Q_EMIT error(tr("Секрет терминала повреждён"),
                     tr("Файл отложен как %1. Терминал сделал новый секрет: владелец регистрирует устройство "
                        "заново")
                         .arg(QFileInfo(file).fileName()));
}

APIFuture ZTApiService::requestRegistration(const QString &domain)
{
    return onOwnThread([this, domain]() -> APIFuture {
        ZT_SCOPE("requestRegistration");
        const QString account = readLoginText(domain);
        if (account.isEmpty()) {
            ZT_LOG(QStringLiteral("refused a login text that names no account"), "requestRegistration",
                   Logger::Warning);
            return GuiSteps::failed<QJsonObject>(TextException(tr("Невалидный домен"), QString()));
        }
        return m_api->requestRegistration(account, m_env->terminalUuid.value());
    });
}

APIFuture ZTApiService::requestSyncOff()
{
    return m_api->requestSyncOff();
}

APIFuture ZTApiService::requestSendDb()
{
    return m_api->requestUpload(QStringLiteral("db"), databasePath());
}

APIFuture ZTApiService::requestPing()
{
    return m_api->requestPing();
}

void ZTApiService::increaseApiError()
{
    ++m_apiErrors;
    if (m_apiErrors < m_env->terminalConfig.value().max_api_error)
        return;
    // Every further failure starts the interval anew.
    setOnline(false);
    startCheckOnline();
}

void ZTApiService::checkOnline()
{
    ZT_SCOPE("checkOnline");
    // The stored account, without a support-mode step.
    const QString account = m_env->domain.value().section(QLatin1Char('/'), 0, 0);
    APIFuture request = m_api->requestToken(account, m_env->terminalUuid.value());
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
