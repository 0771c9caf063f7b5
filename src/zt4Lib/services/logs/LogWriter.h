#pragma once

#include "LogRecord.h"
#include "core/Futures.h"
#include "migrations/IMigration.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// Owns the log database "logs.db": opens it and migrates its schema on the
// calling thread, and stores, reads and marks records on the global thread
// pool, each pool thread through its own log connection. Records are stored
// with their secrets masked.
class LogWriter : public QObject
{
    Q_OBJECT
public:
    static inline const QString connectionName = QStringLiteral("logs_connection");
    static constexpr int defaultReadLimit = 100;

    explicit LogWriter(QObject *parent = nullptr);
    ~LogWriter() override;

    // "logs.db" in the per-user application data folder.
    static QString databasePath();
    // The decimal forms of the numbers, separated by the separator.
    static QString join(const QList<int> &numbers, const QString &separator);

    // Stores one record on the calling thread at once; for lines written just
    // before the process ends, when a pool task would come too late.
    static void writeNow(const QString &str, const QString &className, const QString &functionName,
                         int lineNumber, int lvl);
    // Whether the calling thread is storing, reading or marking records: lines
    // logged meanwhile must not be stored, or a failing insert would feed itself.
    static bool isBusy();

public Q_SLOTS:
    // Opens the file and applies the missing migrations.
    void start();
    // Takes every migration back, the last first, on the calling thread's log connection.
    void clear();
    // Unsent records, at most limit, in table order.
    QFuture<QList<LogRecord>> read(int limit = defaultReadLimit);
    // Stores one record on the pool; an empty text stores nothing.
    void write(const QString &str, const QString &className, const QString &functionName, int lineNumber,
               int lvl);
    // Marks the records as sent.
    VoidFuture synced(const QList<int> &ids);

private:
    std::vector<std::unique_ptr<IMigration>> m_migrations;
};
