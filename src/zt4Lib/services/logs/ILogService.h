#pragma once

#include "LogWriter.h"
#include "core/IService.h"

#include <QtGlobal>

#include <atomic>

class AppEnv;

// Base of the log service: holds the log database writer and the two hooks
// that turn log lines into stored records, one for Qt's message log and one
// for Logger::debugInfo. Both hooks mask secrets in every line they see,
// print it, and store it when its level reaches lvlToWrite.
class ILogService : public IService
{
    Q_OBJECT
public:
    explicit ILogService(AppEnv *env, QObject *parent = nullptr);
    // Removes the hooks and clears instance before the writer goes.
    ~ILogService() override;

    // The one log service; the core sets it just before it runs the service.
    static std::atomic<ILogService *> instance;
    // The lowest level stored; 100 stores nothing.
    static std::atomic<int> lvlToWrite;

    // Opens the log database and brings its schema up to date.
    void runDB();
    // At most 100 records that have not been sent.
    QFuture<QList<LogRecord>> queryLogs();
    LogWriter *writer() { return &m_writer; }

    // Whether this service's hooks are the ones installed.
    bool hooksInstalled() const;

    static void logToConsole(int level, const QString &text);
    static void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);
    static void messageHandlerV2(const QString &text, const QByteArray &file, const QByteArray &function, int line,
                                 int level);

protected:
    // Installs both hooks, once, and only for the service that is the instance.
    void installHooks();
    void removeHooks();

    AppEnv *m_env;

private:
    static void store(const QString &text, const QString &file, const QString &function, int line, int level);

    LogWriter m_writer;
    bool m_hooksInstalled = false;
};
