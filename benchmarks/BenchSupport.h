#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QFile>
#include <QList>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

// What every benchmark does before it measures: a throw-away home folder (so
// no real point.db is touched), test-mode paths and no debug scope lines.
struct BenchHome
{
    QTemporaryDir home;
    BenchHome() { qputenv("HOME", QFile::encodeName(home.path())); }
    static void quiet()
    {
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }
};

// The median of the measured times, in nanoseconds.
inline qint64 medianNs(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Waits for a future while this thread's event loop runs (work that reports
// back to the GUI thread needs it); false when it ended with an exception.
inline bool waitInLoop(QFuture<void> future)
{
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    try {
        future.waitForFinished();
    } catch (...) {
        return false;
    }
    return true;
}
