#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QLoggingCategory>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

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

// Runs the event loop until done() holds or the time is up.
template <typename Done>
bool waitUntil(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Runs the event loop, asleep until each next event, until done() holds or the time is up: the
// condition is looked at as soon as the event that made it true has run, and the wait takes no core
// from the pool (a poll that sleeps between looks, as QTest::qWaitFor does, adds up to 10 ms a step).
// A timer wakes it every few milliseconds for a condition that no event of this thread makes true.
template <typename Done>
bool waitFor(Done done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs change() and waits for the window's frame that shows it; the time between, in nanoseconds.
template <typename Window, typename Change>
qint64 toNextFrame(Window *window, Change change)
{
    QEventLoop loop;
    const QMetaObject::Connection swapped =
        QObject::connect(window, &Window::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QElapsedTimer timer;
    timer.start();
    change();
    window->update();
    loop.exec();
    const qint64 ns = timer.nsecsElapsed();
    QObject::disconnect(swapped);
    return ns;
}

// Runs this program again with `flag size` and reads the `count` figures it prints on one line;
// empty when the child fails or prints something else.
inline QList<double> childFigures(const QString &flag, int size, int count)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {flag, QString::number(size)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return {};
    const QList<QByteArray> printed = child.readAllStandardOutput().trimmed().split(' ');
    if (printed.size() != count)
        return {};
    QList<double> figures;
    for (const QByteArray &figure : printed)
        figures << figure.toDouble();
    return figures;
}

// The two medians such a child prints in nanoseconds, in milliseconds; false when it fails.
inline bool childMedians(const QString &flag, int size, double &firstMs, double &secondMs)
{
    const QList<double> figures = childFigures(flag, size, 2);
    if (figures.isEmpty())
        return false;
    firstMs = figures.at(0) / 1e6;
    secondMs = figures.at(1) / 1e6;
    return true;
}

// The median of figures gathered over several runs.
inline double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The number of rounds given as the first argument, or the benchmark's own.
inline int roundsFrom(int argc, char **argv, int fallback)
{
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

// The median of the measured times, in nanoseconds.
inline qint64 medianNs(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The 99th percentile of the measured times, in nanoseconds.
inline qint64 percentile99Ns(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.at(std::min<qsizetype>(times.size() - 1, times.size() * 99 / 100));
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

// This process's resident memory now, in MB.
inline double benchResidentMb()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct BenchMemory
{
    double residentMb = 0;
    double heapMb = 0;
    // What malloc holds from the system (its arenas and its own mappings) and what is free inside.
    double mallocHeldMb = 0;
    double mallocFreeMb = 0;
    // Resident memory after a pause of the waiter's, once the terminal gave malloc's free pages back
    // itself, where a benchmark takes it.
    double pausedResidentMb = 0;
};

// Resident memory and heap in use once the pool's work and the GUI thread's follow-ups settled.
inline BenchMemory benchMemoryNow()
{
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    BenchMemory memory;
    memory.residentMb = benchResidentMb();
    const struct mallinfo2 info = mallinfo2();
    memory.heapMb = double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
    memory.mallocHeldMb = double(info.arena + info.hblkhd) / (1024.0 * 1024.0);
    memory.mallocFreeMb = double(info.fordblks) / (1024.0 * 1024.0);
    return memory;
}

// Wall time of one sqlite3 shell process reading the batch on the file, in
// nanoseconds; -1 on failure (the shell's error is printed).
inline qint64 sqliteShellNs(const QString &file, const QString &batch, int timeoutMs = 300000)
{
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file});
    if (!shell.waitForStarted())
        return -1;
    shell.write(batch.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(timeoutMs) || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3: %s\n", shell.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed();
}

// Every goal a benchmark checks is told here as it is printed; benchVerdict() ends the run with
// the goals missed, and its exit code: 0 when every goal was met, 2 when one was missed.
struct BenchGoals
{
    int checked = 0;
    QStringList missed;
};

inline BenchGoals &benchGoals()
{
    static BenchGoals goals;
    return goals;
}

// The figure is what was measured against the goal, as it reads in the table of benchmarks/run.sh.
inline bool benchGoal(bool met, const QString &goal, const QString &figure)
{
    BenchGoals &goals = benchGoals();
    ++goals.checked;
    if (!met)
        goals.missed << QStringLiteral("%1 (%2)").arg(goal, figure);
    std::printf("goal %s = %s: %s\n", qPrintable(goal), qPrintable(figure), met ? "met" : "NOT met");
    std::fflush(stdout);
    return met;
}

// A figure with its unit: benchFigure(12.345, "ms") reads "12.35 ms", benchFigure(1.2, "x") "1.20x".
inline QString benchFigure(double value, const char *unit, int decimals = 2)
{
    const QString number = QString::number(value, 'f', decimals);
    return qstrcmp(unit, "x") == 0 ? number + QLatin1Char('x') : number + QLatin1Char(' ') + QLatin1String(unit);
}

inline int benchVerdict()
{
    const BenchGoals &goals = benchGoals();
    if (goals.missed.isEmpty()) {
        std::printf("verdict: every goal met (%d)\n", goals.checked);
    } else {
        std::printf("verdict: %d of %d goals missed\n", int(goals.missed.size()), goals.checked);
        for (const QString &goal : goals.missed)
            std::printf("  missed: %s\n", qPrintable(goal));
    }
    std::fflush(stdout);
    return goals.missed.isEmpty() ? 0 : 2;
}
