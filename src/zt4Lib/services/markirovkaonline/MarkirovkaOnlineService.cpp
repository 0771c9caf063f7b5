#include "MarkirovkaOnlineService.h"

#include "DemoMarking.h"
#include "MarkOnlineException.h"
#include "MarkirovkaOnlineAddresses.h"
#include "core/PoolWork.h"
#include "core/exceptions/NetworkException.h"
#include "core/exceptions/TextException.h"
#include "env/AppEnv.h"
#include "services/kkt/DemoRegisters.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QFuture>

#include <algorithm>

namespace {

template <typename E>
QFuture<MarkirovkaOnlineResponse> failWith(const E &exception)
{
    return QtFuture::makeExceptionalFuture<MarkirovkaOnlineResponse>(exception);
}

// 500 and other server errors, and 429: the host is at fault, another may answer.
bool isHostFailure(const NetworkException &e)
{
    return e.error() == QNetworkReply::InternalServerError || e.error() == QNetworkReply::UnknownServerError ||
           e.code() == 429;
}

} // namespace

MarkirovkaOnlineService::MarkirovkaOnlineService(AppEnv *env, Kkt::Service *registers, QObject *parent)
    : IMarkirovkaOnlineService(parent)
    , m_api(nullptr)
    , m_env(env)
    , m_registers(registers)
    , m_cdnModel(nullptr)
    , m_cdnManager(&m_cdnModel, &m_api)
    , m_legalEntityModel(env)
{
    connect(&m_cdnManager, &MarkirovkaCdnManager::error, this, [this](const QString &title, const QString &description) {
        Q_EMIT push(PushType::Attention, QStringLiteral("%1\n%2").arg(title, description), false);
    });
}

bool MarkirovkaOnlineService::isTest() const
{
    return m_env->pointConfig.value().markcode_online_is_test;
}

bool MarkirovkaOnlineService::enabled() const
{
    return m_env->markirovkaOnlineConfig.value().enabled;
}

void MarkirovkaOnlineService::run()
{
    if (!m_subscribed) {
        m_subscribed = true;
        // The demonstration run checks codes at its stand-ins.
        if (Kkt::DemoRegisters::requested(QCoreApplication::arguments())) {
            DemoMarking::provide(m_env);
            // The first exchange brings the legal entities after the start.
            connect(&m_env->legalEntityModel, &QAbstractItemModel::modelReset, this,
                    [this] { DemoMarking::provide(m_env); });
        }
        connect(&m_env->markirovkaOnlineConfig, &PrivateEnvVariable::changed, this, &MarkirovkaOnlineService::restart);
    }
    if (!m_env->markirovkaOnlineConfig.value().enabled)
        return;
    const PointConfig point = m_env->pointConfig.value();
    m_api.setBaseUrl(point.markcode_online_is_test ? MarkirovkaOnlineAddresses::sandbox()
                                                   : MarkirovkaOnlineAddresses::production());
    m_api.setTimeout(point.markcode_online_timeout);
    const QJsonObject cache = QJsonDocument::fromJson(m_env->markirovkaCdns.value().toLocal8Bit()).object();
    m_cdnManager.start(firstXApiKey(), cache);
}

void MarkirovkaOnlineService::stop()
{
    m_cdnManager.reset();
}

void MarkirovkaOnlineService::restart()
{
    if (m_env->markirovkaOnlineConfig.value().enabled)
        run();
    else
        stop();
}

QString MarkirovkaOnlineService::firstXApiKey() const
{
    const MarkirovkaOnlineConfig config = m_env->markirovkaOnlineConfig.value();
    QList<int> ids = config.instances.keys();
    std::sort(ids.begin(), ids.end());
    for (const int id : std::as_const(ids)) {
        if (config.instances.value(id).isActive)
            return config.instances.value(id).xApiKey;
    }
    return QString();
}

QFuture<MarkirovkaOnlineResponse> MarkirovkaOnlineService::checkMarkCode(int legalEntityId,
                                                                        const QString &fiscalDriveNumber,
                                                                        const QByteArray &code)
{
    const MarkirovkaOnlineConfig config = m_env->markirovkaOnlineConfig.value();
    const auto entry = config.instances.constFind(legalEntityId);
    if (entry == config.instances.constEnd())
        return failWith(TextException(tr("Не удалось найти ЧЗ у заданного юр. лица"), QString()));
    if (!entry->isActive)
        return failWith(TextException(tr("Интеграция с ЧЗ выключена"), QString()));
    if (m_cdnManager.isEmpty())
        return failWith(MarkOnlineException(tr("Список площадок пуст")));
    const QString host = m_cdnManager.host();
    if (host.isEmpty())
        return failWith(MarkOnlineException(tr("Все площадки на время выключены")));

    const auto answered = [this, legalEntityId, fiscalDriveNumber, code,
                           host](QFuture<MarkirovkaOnlineResponse> finished) -> QFuture<MarkirovkaOnlineResponse> {
        MarkirovkaOnlineResponse response;
        try {
            response = finished.result();
        } catch (const NetworkException &e) {
            if (!isHostFailure(e))
                throw;
            m_cdnManager.setFalseCdn(host);
            if (!m_cdnManager.next())
                throw MarkOnlineException(tr("Все площадки недоступны"));
            // The repeat keeps the fiscal drive number the check started with.
            return checkMarkCode(legalEntityId, fiscalDriveNumber, code);
        }
        // An answer that says nothing of the code is no verdict: the
        // module and the register decide instead.
        if (response.getCode() != 0 || !response.hasVerdict())
            throw MarkOnlineException(tr("Получен неверный запрос"));
        return QtFuture::makeReadyFuture(response);
    };
    // Built on whatever thread asks, so attached through the guard of the continuation race.
    return PoolWork::chain(m_api.requestCheckMarkCode(code, host, entry->xApiKey, fiscalDriveNumber), answered);
}
