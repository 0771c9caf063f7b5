#include "RotationDBService.h"

#include "core/Logger.h"
#include "core/PoolWork.h"
#include "env/AppEnv.h"
#include "db/AsyncSQLQuery.h"
#include "db/ThreadStorage.h"

#include <QSqlQuery>

#include <QDebug>
#include <QThreadPool>

namespace {
constexpr int kPassIntervalMs = 60 * 60 * 1000;
} // namespace

RotationDBService::RotationDBService(AppEnv *env, QObject *parent)
    : IService(parent), m_env(env)
{
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &RotationDBService::update);
}

QList<AsyncSQLQuery::Step> RotationDBService::steps() const
{
    // Documents are kept for the terminal's retention period; the reference
    // models and the change queue purge by their own rules and ignore the age.
    const int days = m_env->terminalConfig.value().retention_days;
    return m_env->models().purgeSteps(days);
}

QFuture<QList<AsyncSQLQuery::StepFailure>> RotationDBService::removeEntity()
{
    ZT_SCOPE("removeEntity");
    return AsyncSQLQuery::runSteps(steps());
}

VoidFuture RotationDBService::removeLogs()
{
    // Log records older than 00:00 UTC of the day m_logAge days back; the
    // outcome is not reported (logging a failed log purge would only add rows).
    const int age = m_logAge;
    return PoolWork::run(QThreadPool::globalInstance(), [age] {
        // Any pool thread may take this task, with or without a log connection
        // of its own yet: ask whether a log database exists at all.
        if (!ThreadStorage::instance() || !ThreadStorage::instance()->isLogDatabaseSet())
            return;
        const QDate day = QDateTime::currentDateTimeUtc().date().addDays(-age);
        const qint64 cutoff = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        QSqlQuery query(ThreadStorage::instance()->logDatabase());
        query.prepare(QStringLiteral("DELETE FROM logs WHERE timestamp < ?"));
        query.addBindValue(cutoff);
        query.exec();
    });
}

void RotationDBService::run()
{
    ZT_SCOPE("run");
    update();
    m_timer.start(kPassIntervalMs);
}

void RotationDBService::stop()
{
    ZT_SCOPE("stop");
    m_timer.stop();
}

void RotationDBService::update()
{
    ZT_SCOPE("update");
    // One broken table must not keep the others, or the logs, from being
    // purged: every step runs, each failure is logged, and the user hears of
    // the first one once per pass.
    AsyncSQLQuery::applyOnGuiThread(this, removeEntity(),
                                    [](RotationDBService *service, const QList<AsyncSQLQuery::StepFailure> &failures) {
                                        service->report(failures);
                                        service->removeLogs();
                                    });
}

void RotationDBService::report(const QList<AsyncSQLQuery::StepFailure> &failures)
{
    bool reported = false;
    for (const AsyncSQLQuery::StepFailure &failure : failures) {
        QString text;
        QDebug(&text) << failure.message << failure.description;
        Logger::debugInfo(QStringLiteral("%1 %2").arg(failure.step, text), ZT_FILE, "update", __LINE__,
                          Logger::Critical);
        if (failure.appException && !reported) {
            reported = true;
            Q_EMIT error(failure.message, failure.description);
        }
    }
}
