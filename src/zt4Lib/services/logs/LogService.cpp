#include "LogService.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "services/api/ZTAPI.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QThreadPool>

LogService::LogService(ZTAPI *api, AppEnv *env, QObject *parent)
    : ILogService(env, parent), m_api(api)
{
    connect(&env->isOnline, &PrivateEnvVariable::changed, this, &LogService::run);
    connect(&m_pushTimer, &QTimer::timeout, this, &LogService::update);
}

LogService::~LogService()
{
    m_pushTimer.stop();
    m_stopping = true;
    m_upload.waitForFinished();
}

void LogService::run()
{
    ZT_SCOPE("LogService::run");
    runDB();
    // The configured level applies from the start, online or not; the first
    // tick alone would leave every debug line stored while offline.
    applyLevel();
    installHooks();
    if (!m_env->isOnline.value()) {
        m_pushTimer.stop();
        return;
    }
    update();
    const int period = m_env->logConfig.value().period_push_ms;
    // A period of 0 or less would upload back to back.
    m_pushTimer.start(period > 0 ? period : defaultPeriodMs);
}

void LogService::stop()
{
    m_pushTimer.stop();
}

void LogService::applyLevel()
{
    const LogConfig config = m_env->logConfig.value();
    lvlToWrite.store(config.enabled ? config.push_lvl : 100, std::memory_order_relaxed);
}

void LogService::update()
{
    if (m_env->isSupportMode.value())
        return;
    applyLevel();
    if (!m_env->logConfig.value().enabled || !m_env->isOnline.value())
        return;
    // A tick while the last batch is still on its way would send it twice.
    if (isUploading())
        return;
    m_upload = PoolWork::run(QThreadPool::globalInstance(), [this] { upload(); });
}

bool LogService::isUploading() const
{
    return !m_upload.isFinished();
}

void LogService::downAllMigrations()
{
    writer()->clear();
}

void LogService::upload()
{
    if (m_stopping)
        return;
    ZT_SCOPE("LogService::upload");
    const QList<LogRecord> rows = writer()->read(batchSize).result();
    if (rows.isEmpty())
        return;

    QJsonArray batch;
    QList<int> ids;
    for (const LogRecord &row : rows) {
        ids << row.id;
        batch.append(row.toUploadJson());
    }

    APIFuture sent = m_api->requestSendLogs(batch);
    // Wait for the answer, but let a closing service go at once.
    auto answered = std::make_shared<QSemaphore>();
    sent.then(QtFuture::Launch::Sync, [answered](const QFuture<QJsonObject> &) { answered->release(); })
        .onCanceled([answered] { answered->release(); });
    while (!answered->tryAcquire(1, 50)) {
        if (m_stopping)
            return;
    }

    try {
        sent.waitForFinished();
        if (sent.isCanceled())
            return;
        m_failures = 0;
        writer()->synced(ids).waitForFinished();
        ZT_LOG(QStringLiteral("logs sent"), "LogService::upload", Logger::Debug);
    } catch (const AppException &e) {
        ZT_LOG(QStringLiteral("\"%1\" \"%2\"").arg(e.message(), e.description()), "LogService::upload",
               Logger::Warning);
        if (m_failures.fetch_add(1) + 1 >= failuresPerNotice) {
            m_failures = 0;
            Q_EMIT push(PushType::Attention, tr("Не удалось отправить логи: %1").arg(e.message()));
        }
    }
}
