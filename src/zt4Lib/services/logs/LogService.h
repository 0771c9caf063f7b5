#pragma once

#include "ILogService.h"

#include <QFuture>
#include <QTimer>

#include <atomic>

class ZTAPI;

// The core's log service: keeps logs.db open and migrated, sets the stored
// level from the log configuration, and while the terminal is online and not
// in support mode sends unsent records to the back office in batches of at
// most 100, marking a batch sent only once the back office has taken it.
// One upload runs at a time.
class LogService : public ILogService
{
    Q_OBJECT
public:
    static constexpr int batchSize = 100;
    // A notification at every fifth failed upload in a row.
    static constexpr int failuresPerNotice = 5;
    static constexpr int defaultPeriodMs = 30000;

    LogService(ZTAPI *api, AppEnv *env, QObject *parent = nullptr);
    // Waits for a running upload, which stops waiting for its answer at once.
    ~LogService() override;

    // Drops the log schema on the calling thread; the next run() builds it again.
    void downAllMigrations();

    bool isUploading() const;
    // The push timer, for the service menu and tests.
    const QTimer &pushTimer() const { return m_pushTimer; }

public Q_SLOTS:
    void run() override;
    void stop() override;
    // One push tick.
    void update();

private:
    void applyLevel();
    void upload();

    ZTAPI *m_api;
    QTimer m_pushTimer;
    std::atomic<int> m_failures{0};
    std::atomic<bool> m_stopping{false};
    QFuture<void> m_upload;
};
