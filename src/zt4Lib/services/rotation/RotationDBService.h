#pragma once

#include "core/Futures.h"
#include "core/IService.h"
#include "db/AsyncSQLQuery.h"

#include <QList>
#include <QTimer>

class AppEnv;

// Keeps only a short history locally: once when run and then every hour it
// asks each model that owns a table to purge its old rows, one after the
// other in a fixed order, and then purges old log records.
class RotationDBService : public IService
{
    Q_OBJECT
public:
    explicit RotationDBService(AppEnv *env, QObject *parent = nullptr);

    // The purge steps in their order; the order is part of the result (the
    // receipt steps take what the order step left without an order, and so on).
    QList<AsyncSQLQuery::Step> steps() const;

    // One purge pass over the models; a failed step is logged and the next
    // one runs. Answers the failures in step order.
    QFuture<QList<AsyncSQLQuery::StepFailure>> removeEntity();
    // The log purge; runs after the models.
    VoidFuture removeLogs();

public Q_SLOTS:
    void run() override;
    void stop() override;

private Q_SLOTS:
    void update();

private:
    // Logs every failed step and tells the user of the first one.
    void report(const QList<AsyncSQLQuery::StepFailure> &failures);

    AppEnv *m_env;
    // Days of log records kept.
    int m_logAge = 1;
    QTimer m_timer;
};
