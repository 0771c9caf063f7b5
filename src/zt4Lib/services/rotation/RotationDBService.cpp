#include "RotationDBService.h"

#include "core/Logger.h"
#include "env/AppEnv.h"
#include "db/AsyncSQLQuery.h"
#include "db/ThreadStorage.h"

#include <QSqlQuery>
#include <QtConcurrent/QtConcurrentRun>

#include <QDebug>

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
    AppEnv *env = m_env;
    // Documents are kept for the terminal's retention period; the reference
    // models and the change queue purge by their own rules and ignore the age.
    const int days = env->terminalConfig.value().retention_days;
    return {
        {QStringLiteral("orderModel"), [env, days] { return env->orderModel.removeOldEntity(days); }},
        {QStringLiteral("shiftModel"), [env, days] { return env->shiftModel.removeOldEntity(days); }},
        {QStringLiteral("shiftTransactionModel"),
         [env, days] { return env->shiftTransactionModel.removeOldEntity(days); }},
        {QStringLiteral("receiptModel"), [env, days] { return env->receiptModel.removeOldEntity(days); }},
        {QStringLiteral("receiptItemModel"), [env, days] { return env->receiptItemModel.removeOldEntity(days); }},
        {QStringLiteral("receiptPaymentModel"), [env, days] { return env->receiptPaymentModel.removeOldEntity(days); }},
        {QStringLiteral("receiptFiscalModel"), [env, days] { return env->receiptFiscalModel.removeOldEntity(days); }},
        {QStringLiteral("paymentTypeModel"), [env] { return env->paymentTypeModel.removeOldEntity(0); }},
        {QStringLiteral("menuModel"), [env] { return env->menuModel.removeOldEntity(0); }},
        {QStringLiteral("departmentModel"), [env] { return env->departmentModel.removeOldEntity(0); }},
        {QStringLiteral("menuCategoriesModel"), [env] { return env->menuCategoriesModel.removeOldEntity(0); }},
        {QStringLiteral("clientModel"), [env] { return env->clientModel.removeOldEntity(0); }},
        {QStringLiteral("tableModel"), [env] { return env->tableModel.removeOldEntity(0); }},
        {QStringLiteral("hallModel"), [env] { return env->hallModel.removeOldEntity(0); }},
        {QStringLiteral("legalEntityModel"), [env] { return env->legalEntityModel.removeOldEntity(0); }},
        {QStringLiteral("discountStepModel"), [env] { return env->discountStepModel.removeOldEntity(0); }},
        {QStringLiteral("discountModel"), [env] { return env->discountModel.removeOldEntity(0); }},
        {QStringLiteral("financeCategoryModel"), [env] { return env->financeCategoryModel.removeOldEntity(0); }},
        {QStringLiteral("barcodeModel"), [env] { return env->barcodeModel.removeOldEntity(0); }},
        {QStringLiteral("userModel"), [env] { return env->userModel.removeOldEntity(0); }},
        {QStringLiteral("syncModel"), [env] { return env->syncModel.removeOldEntity(0); }},
        {QStringLiteral("chzLogModel"), [env, days] { return env->chzLogModel.removeOldEntity(days); }},
        {QStringLiteral("kktTaskModel"), [env, days] { return env->kktTaskModel.removeOldEntity(days); }},
        {QStringLiteral("shiftAmountModel"), [env, days] { return env->shiftAmountModel.removeOldEntity(days); }},
    };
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
    return QtConcurrent::run([age] {
        if (!ThreadStorage::instance() || !ThreadStorage::instance()->hasLogDatabase())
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
