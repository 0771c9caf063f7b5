// Cold start to the login page, offscreen: the time to the first frame the
// window shows with the login page current, for Main on a real QmlAppCore
// against what that first frame is at its plainest: a Qt Quick Window of the same
// size with one line of text, no controls module, drawn by a binary that links
// only Qt (bench_coldstart_window) on the same application object and platform,
// reading the terminal's own font configuration; measured from the start of the
// process and from the creation of the QML engine (goals: the first start and the
// restart within 2x from the process's start, the first start within 2x from the
// engine). What the plain window does not load sets a floor under that: the Qt
// modules the device code links (serial port, Bluetooth, printing, web sockets, SQL
// and the libraries behind them) and the engine's first load of the window's
// modules. The start a waiter waits for, to the PIN page, is bench_startpin's. The application
// starts as the entry does: the crash handler, the instance lock in the data
// folder taken while the faces start on their thread, the window compiled while the core is
// made, the login texts drawn and the image formats loaded. One more kind tells what the core costs apart: the core with the
// plain window, drawn by this binary.
// The core opens, brings up to date and reads its database after the first
// frame; the time it is ready (the login page can sign in) is reported too.
//
// Cold means a fresh process: the benchmark runs itself as a child for every
// measurement, the kinds taking turns, each child in a home folder of its
// own. A "first start" home is new (no point database); a "restart" home is
// the one the first start just left (the database migrated). No kind
// finds or writes a QML disk cache: the application's QML is compiled ahead
// of time into the binary, Qt's own modules come compiled, and the plain
// window is read from memory. The system's file cache is warm: one unmeasured
// start of each kind runs first.
//
// History: the login page restarted in a home whose point.db holds five years
// of orders (and whose logs.db a year of records) against the restart without
// history (goal: the core ready within 1.2x; the start must not grow with the
// history).
//
// Wall time is the goal's measure; on a loaded machine it swings widely, so
// the processor time the process spent to its first frame (every thread) is
// given beside it, as a steadier measure of the work. For a measure that does
// not move with the load, run one child under valgrind --tool=callgrind
// (ZT4_COLDSTART_KIND=app or window, ZT4_COLDSTART_LAUNCH=0): it dumps the
// instructions of each phase (engine, core, load, first frame) apart.
//
// The back office is given as a 127.0.0.1 port that never answers; the
// login page shows before any exchange, and nothing leaves the machine.

#include "AppStart.h"
#include "BenchEntry.h"
#include "BenchSupport.h"
#include "ColdStartWindow.h"
#include "FontConfiguration.h"
#include "QmlAppCore.h"
#include "SingleApplication.h"
#include "services/crashdump/CrashDumpService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QImage>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <time.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZT4_PHASE_MARK(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define ZT4_PHASE_MARK(name)
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

// Medians of five rounds swung 1.69–2.31x from the engine within a day; of fifteen, 2.04x twice.
constexpr int kDefaultRounds = 15;
constexpr int kChildTimeoutMs = 120000;
const char *const kKindVariable = ColdStartWindow::kKindVariable;
// The parent's monotonic clock, in nanoseconds, right before it starts the child.
const char *const kLaunchVariable = ColdStartWindow::kLaunchVariable;
// A file to save the first frame with the page to, to compare runs by eye or by pixel; not timed.
const char *const kGrabVariable = "ZT4_COLDSTART_GRAB";
const QByteArray kApp = "app";
const QByteArray kCore = "core";
const QByteArray kWindow = "window";
const QList<QByteArray> kKinds{kWindow, kCore, kApp};

// Five years of a busy point: about 55 orders a day of five lines each.
constexpr int kHistoryYears = 5;
constexpr int kOrdersPerDay = 55;
constexpr int kLinesPerOrder = 5;
constexpr int kLogRecordsPerDay = 300;

using ColdStartWindow::kTextWindow;

// The goals, each against the plain window, as they were set: 2x. What the Qt-only window neither
// links nor loads is profiled in the benchmarks' README under Floors.
constexpr double kFirstGoalFromLaunch = 2.0;
constexpr double kFirstGoalFromEngine = 2.0;
constexpr double kRestartGoalFromLaunch = 2.0;

qint64 clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 monotonicNs()
{
    return clockNs(CLOCK_MONOTONIC);
}

// The processor time of every thread of this process so far.
qint64 processorNs()
{
    return clockNs(CLOCK_PROCESS_CPUTIME_ID);
}

// ---- child: one start, measured -------------------------------------------

struct Phases
{
    qint64 engine = 0;   // engine made
    qint64 core = 0;     // core made (the kinds with a core)
    qint64 loaded = 0;   // root object created
    qint64 shown = 0;    // first frame with the login page
    qint64 ready = 0;    // the core has run its first wave (the shown frame without a core)
    qint64 launched = 0; // from the process's start to the engine timer's start
    qint64 cpuAtStart = 0; // processor time at the engine timer's start
    qint64 cpuShown = 0;   // processor time at the first frame
};

int runChild(char **argv, const QByteArray &kind)
{
    const bool application = kind == kApp;
    const bool withCore = kind == kApp || kind == kCore;
    // The application reads the back office's address from its command line.
    SilentHostArguments arguments(argv[0]);

    // As the entry starts: its heap's arenas limited and its crash handler before the application
    // object, its instance lock (the data folder made) taken while the faces' thread starts and
    // the engine is made, held before the core (counted from the engine);
    // counted from the process's start.
    if (application) {
        AppStart::prepareHeap();
        CrashDumpService::installHandler();
    }
    QApplication app(arguments.count, arguments.values);
    prepareEntryApplication(app);
    std::optional<SingleApplication> guard;

    Phases phases;
    QElapsedTimer timer;
    // Under callgrind each phase is dumped apart, so its instructions can be compared run to run.
    ZT4_PHASE_MARK("before the engine");
    timer.start();
    phases.launched = monotonicNs() - qEnvironmentVariable(kLaunchVariable).toLongLong();
    phases.cpuAtStart = processorNs();
    // The application registers its interface font while it makes its engine and core, as main()
    // does; counted.
    if (application) {
        AppStart::beginInstanceLock(guard.emplace());
        AppStart::beginInterfaceFont();
    } else {
        // As the plain peer does: the terminal's own font configuration, not the system's files.
        FontConfiguration::useOwn();
    }
    QQmlApplicationEngine engine;
    const QUrl mainWindow(QStringLiteral("qrc:/zt4App/Main.qml"));
    if (application) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        AppStart::beginWindowLoad(engine, mainWindow);
        if (!AppStart::awaitInstanceLock()) {
            AppStart::abandonStart();
            std::fprintf(stderr, "%s: %s\n", kind.constData(), qPrintable(guard->failureText()));
            return 1;
        }
    }
    phases.engine = timer.nsecsElapsed();
    ZT4_PHASE_MARK("engine");
    std::unique_ptr<QmlAppCore> core;
    if (withCore) {
        // As main() makes it: the database is opened after the first frame.
        core = std::make_unique<QmlAppCore>(&engine, AppCore::Start::Later, &app);
        phases.core = timer.nsecsElapsed();
        ZT4_PHASE_MARK("core");
        AppStart::answerWindowLoad();
    }
    if (application) {
        AppStart::useInterfaceFont(app);
        AppStart::prepareLoginText(app);
        AppStart::loadImageFormats();
        engine.rootContext()->setContextProperty(QStringLiteral("verticaled"), false);
        engine.load(mainWindow);
        AppStart::endWindowLoad();
        AppStart::limitHeapArenas();
    } else {
        engine.loadData(kTextWindow, QUrl(QStringLiteral("file:///coldstart/TextWindow.qml")));
    }
    phases.loaded = timer.nsecsElapsed();
    ZT4_PHASE_MARK("load");

    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        std::fprintf(stderr, "%s: no window was created\n", kind.constData());
        return 1;
    }
    const auto finishWhenDone = [&] {
        if (phases.shown != 0 && (!withCore || core->isReady()))
            app.quit();
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (phases.shown != 0 || (application && !loginPageCurrent(window)))
            return;
        phases.shown = timer.nsecsElapsed();
        phases.cpuShown = processorNs();
        ZT4_PHASE_MARK("first frame");
        if (const QString grab = qEnvironmentVariable(kGrabVariable); !grab.isEmpty())
            window->grabWindow().save(grab);
        if (kind == kCore) {
            // Without Main, started as Main's window starts it: after the first frame.
            QTimer::singleShot(0, core.get(), [&] { core->start(); });
        }
        finishWhenDone();
    });
    if (withCore) {
        QObject::connect(core.get(), &AppCore::readyChanged, &app, [&] {
            phases.ready = timer.nsecsElapsed();
            finishWhenDone();
        });
    }
    QTimer::singleShot(kChildTimeoutMs, &app, [&] { app.exit(2); });
    if (app.exec() != 0 || phases.shown == 0) {
        std::fprintf(stderr, "%s: the window never showed its first page\n", kind.constData());
        return 1;
    }
    if (!withCore)
        phases.ready = phases.shown;
    std::printf("%lld %lld %lld %lld %lld %lld %lld %lld\n", phases.engine, phases.core, phases.loaded, phases.shown,
                phases.ready, phases.launched, phases.cpuAtStart, phases.cpuShown);
    std::fflush(stdout);
    // The lock is let go as the entry lets it go at its end, so that the restart finds it free.
    guard.reset();
    // The core's later work (the models' first loads) may still run on the
    // pool; the home is thrown away or reused as it is, so nothing waits for it.
    std::_Exit(0);
}

// ---- parent: the children, the figures ------------------------------------

struct Run
{
    bool ok = false;
    Phases phases;
};

Run runOnce(const QByteArray &kind, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                                 "QML_DISABLE_DISK_CACHE", "QML_FORCE_DISK_CACHE"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(kKindVariable), QString::fromLatin1(kind));

    QProcess child;
    Run run;
    environment.insert(QString::fromLatin1(kLaunchVariable), QString::number(monotonicNs()));
    child.setProcessEnvironment(environment);
    // The plain window is drawn by the peer that links only Qt; the rest by this binary.
    const bool plain = kind == kWindow;
    child.start(plain ? QCoreApplication::applicationDirPath() + QStringLiteral("/bench_coldstart_window")
                      : QCoreApplication::applicationFilePath(),
                {});
    if (!child.waitForStarted())
        return run;
    child.waitForFinished(kChildTimeoutMs);
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || fields.size() != 8) {
        // The child's own log only matters when it failed.
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return run;
    }
    run.phases = {fields[0].toLongLong(), fields[1].toLongLong(), fields[2].toLongLong(), fields[3].toLongLong(),
                  fields[4].toLongLong(), fields[5].toLongLong(), fields[6].toLongLong(), fields[7].toLongLong()};
    run.ok = true;
    return run;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

struct Series
{
    QList<qint64> shown;
    QList<qint64> ready;
    QList<qint64> engine;
    QList<qint64> core;
    QList<qint64> loaded;
    QList<qint64> launchedToShown;
    QList<qint64> launchedToReady;
    QList<qint64> cpuFromEngine;
    QList<qint64> cpuFromLaunch;

    void add(const Run &run)
    {
        shown << run.phases.shown;
        ready << run.phases.ready;
        engine << run.phases.engine;
        core << run.phases.core;
        loaded << run.phases.loaded;
        launchedToShown << run.phases.launched + run.phases.shown;
        launchedToReady << run.phases.launched + run.phases.ready;
        cpuFromEngine << run.phases.cpuShown - run.phases.cpuAtStart;
        cpuFromLaunch << run.phases.cpuShown;
    }

    void print(const char *title) const
    {
        const auto [low, high] = std::minmax_element(shown.begin(), shown.end());
        std::printf("%-24s median %8.1f ms, spread %.1f-%.1f ms (runs:", title, ms(medianNs(shown)), ms(*low), ms(*high));
        for (qint64 time : shown)
            std::printf(" %.1f", ms(time));
        std::printf(")\n");
    }

    // Where the median run's time goes, phase by phase (medians of each phase).
    void printPhases(bool withCore) const
    {
        const qint64 engineNs = medianNs(engine);
        const qint64 coreNs = withCore ? medianNs(core) : engineNs;
        const qint64 loadedNs = medianNs(loaded);
        std::printf("    engine %.1f", ms(engineNs));
        if (withCore)
            std::printf(", core %.1f", ms(coreNs - engineNs));
        std::printf(", load %.1f, to the first frame %.1f ms", ms(loadedNs - coreNs), ms(medianNs(shown) - loadedNs));
        if (withCore)
            std::printf(", core ready %.1f ms after it", ms(medianNs(ready) - medianNs(shown)));
        std::printf("\n    from the process's start: first frame %.1f ms", ms(medianNs(launchedToShown)));
        if (withCore)
            std::printf(", core ready %.1f ms", ms(medianNs(launchedToReady)));
        std::printf("\n    processor time to the first frame: %.1f ms from the engine, %.1f ms from the process's start\n",
                    ms(medianNs(cpuFromEngine)), ms(medianNs(cpuFromLaunch)));
    }
};

double ratio(const QList<qint64> &times, const QList<qint64> &peer)
{
    return double(medianNs(times)) / double(medianNs(peer));
}

// The kinds side by side (in the order of kKinds), each against the plain window; a goal of 0 is none.
void printComparison(const char *title, const QList<Series> &series, double goalFromLaunch, double goalFromEngine)
{
    static const char *const names[] = {"  plain window, a line of text:", "  core, plain window:", "  login page:"};
    std::printf("%s\n", title);
    const Series &plain = series.at(0);
    for (int kind = 0; kind < series.size(); ++kind) {
        series.at(kind).print(names[kind]);
        series.at(kind).printPhases(kKinds.at(kind) == kCore || kKinds.at(kind) == kApp);
        if (kind > 0)
            std::printf("    ratio to the plain window %.2f from the engine, %.2f from the process's start "
                        "(processor time %.2f, %.2f)\n",
                        ratio(series.at(kind).shown, plain.shown),
                        ratio(series.at(kind).launchedToShown, plain.launchedToShown),
                        ratio(series.at(kind).cpuFromEngine, plain.cpuFromEngine),
                        ratio(series.at(kind).cpuFromLaunch, plain.cpuFromLaunch));
    }
    const Series &login = series.constLast();
    const double fromLaunch = ratio(login.launchedToShown, plain.launchedToShown);
    const double fromEngine = ratio(login.shown, plain.shown);
    std::printf("  login page against the plain window: %.2f from the process's start, %.2f from the engine; "
                "processor time %.2f from the process's start, %.2f from the engine\n",
                fromLaunch, fromEngine, ratio(login.cpuFromLaunch, plain.cpuFromLaunch),
                ratio(login.cpuFromEngine, plain.cpuFromEngine));
    benchGoal(fromLaunch <= goalFromLaunch, QStringLiteral("%1: within %2x from the process's start")
                                                 .arg(QLatin1String(title))
                                                 .arg(goalFromLaunch, 0, 'f', 2),
              benchFigure(fromLaunch, "x"));
    if (goalFromEngine > 0)
        benchGoal(fromEngine <= goalFromEngine, QStringLiteral("%1: within %2x from the engine")
                                                     .arg(QLatin1String(title))
                                                     .arg(goalFromEngine, 0, 'f', 2),
                  benchFigure(fromEngine, "x"));
}

QString dataFolder(const QString &home)
{
    return home + QStringLiteral("/.local/share/Zentor/Zentor Terminal V4");
}

QString uuidOf(char kind, qint64 n)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(n, 35, 10, QLatin1Char('0'));
}

bool exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    std::fprintf(stderr, "cannot write the history: %s\n", qPrintable(query.lastError().text()));
    return false;
}

// Years of paid orders in the point database and a year of records in the log
// database, each written in one transaction, as a terminal would have them
// after years of work (no free pages).
bool seedHistory(const QString &home)
{
    const QString folder = dataFolder(home);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("history"));
        db.setDatabaseName(folder + QStringLiteral("/point.db"));
        ok = db.open() && db.transaction();
        QSqlQuery order(db);
        QSqlQuery receipt(db);
        QSqlQuery line(db);
        order.prepare(QStringLiteral("INSERT INTO `order` (id, uuid, shift_uuid, number, status, created_by, created_at, "
                                     "closed_at, is_closed, is_paid, is_delivery) VALUES (?, ?, ?, ?, 'closed', 1, ?, ?, 1, 1, 0)"));
        receipt.prepare(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid, type, is_paid, is_fiscal, "
                                       "total_amount, created_at, closed_at) VALUES (?, ?, ?, 'full', 1, 1, ?, ?, ?)"));
        line.prepare(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, menu_price, price, quantity, "
                                    "total, status, created_at, updated_at) VALUES (?, ?, ?, 25000, 25000, 1, 25000, "
                                    "'done', ?, ?)"));
        const qint64 start = 1600000000;
        qint64 orders = 0;
        qint64 lines = 0;
        for (int day = 0; ok && day < kHistoryYears * 365; ++day) {
            const QString shift = uuidOf('s', day + 1);
            for (int number = 1; ok && number <= kOrdersPerDay; ++number) {
                ++orders;
                const qint64 at = start + qint64(day) * 86400 + number * 600;
                order.addBindValue(orders);
                order.addBindValue(uuidOf('o', orders));
                order.addBindValue(shift);
                order.addBindValue(number);
                order.addBindValue(at);
                order.addBindValue(at + 1800);
                receipt.addBindValue(uuidOf('r', orders));
                receipt.addBindValue(shift);
                receipt.addBindValue(uuidOf('o', orders));
                receipt.addBindValue(25000 * kLinesPerOrder);
                receipt.addBindValue(at);
                receipt.addBindValue(at + 1800);
                ok = exec(order) && exec(receipt);
                for (int i = 0; ok && i < kLinesPerOrder; ++i) {
                    ++lines;
                    line.addBindValue(uuidOf('i', lines));
                    line.addBindValue(uuidOf('r', orders));
                    line.addBindValue(1 + lines % 200);
                    line.addBindValue(at + i);
                    line.addBindValue(at + i);
                    ok = exec(line);
                }
            }
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("history"));
    if (!ok)
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("history-logs"));
        db.setDatabaseName(folder + QStringLiteral("/logs.db"));
        ok = db.open() && db.transaction();
        QSqlQuery record(db);
        record.prepare(QStringLiteral("INSERT INTO logs (timestamp, level, message, file, line, function, is_sync) "
                                      "VALUES (?, 2, ?, 'HttpSyncDBService.cpp', 120, 'sync', 1)"));
        const qint64 start = 1700000000;
        for (int day = 0; ok && day < 365; ++day) {
            for (int i = 0; ok && i < kLogRecordsPerDay; ++i) {
                record.addBindValue(start + qint64(day) * 86400 + i * 60);
                record.addBindValue(QStringLiteral("exchange %1 of day %2: 14 tables, 0 changes sent").arg(i).arg(day));
                ok = exec(record);
            }
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("history-logs"));
    return ok;
}

double megabytes(const QString &path)
{
    return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

int runParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;

    // Warms the system's file cache for every kind; not counted.
    for (const QByteArray &kind : kKinds) {
        QTemporaryDir home;
        if (!runOnce(kind, home.path()).ok) {
            std::fprintf(stderr, "the %s start failed\n", kind.constData());
            return 1;
        }
    }

    // A home with years of history: made by a first start, then filled.
    QTemporaryDir historyHome;
    if (!runOnce(kApp, historyHome.path()).ok || !seedHistory(historyHome.path())) {
        std::fprintf(stderr, "the home with history could not be made\n");
        return 1;
    }
    runOnce(kApp, historyHome.path()); // warms the file cache; not counted

    QList<Series> first(kKinds.size());
    QList<Series> again(kKinds.size());
    Series history;
    for (int round = 0; round < rounds; ++round) {
        for (int kind = 0; kind < kKinds.size(); ++kind) {
            QTemporaryDir home;
            const Run firstRun = runOnce(kKinds.at(kind), home.path());
            const Run againRun = runOnce(kKinds.at(kind), home.path());
            if (!firstRun.ok || !againRun.ok) {
                std::fprintf(stderr, "the %s start failed\n", kKinds.at(kind).constData());
                return 1;
            }
            first[kind].add(firstRun);
            again[kind].add(againRun);
        }
        const Run historyRun = runOnce(kApp, historyHome.path());
        if (!historyRun.ok) {
            std::fprintf(stderr, "the start with history failed\n");
            return 1;
        }
        history.add(historyRun);
    }

    std::printf("Engine created to the first frame with the page, offscreen; %d fresh processes of each\n", rounds);
    printComparison("First start (new home, no database)", first, kFirstGoalFromLaunch, kFirstGoalFromEngine);
    printComparison("Restart (the home the first start left)", again, kRestartGoalFromLaunch, 0);

    const Series &plain = again.constLast();
    std::printf("Restart with %d years of history (point.db %.0f MB, logs.db %.0f MB) against the restart without\n",
                kHistoryYears, megabytes(dataFolder(historyHome.path()) + QStringLiteral("/point.db")),
                megabytes(dataFolder(historyHome.path()) + QStringLiteral("/logs.db")));
    history.print("  login page:");
    history.printPhases(true);
    std::printf("  against the restart without history: first frame %.2f, core ready %.2f from the engine, "
                "%.2f from the process's start\n",
                ratio(history.shown, plain.shown), ratio(history.ready, plain.ready),
                ratio(history.launchedToReady, plain.launchedToReady));
    benchGoal(ratio(history.launchedToReady, plain.launchedToReady) <= 1.2,
              QStringLiteral("history: core ready within 1.20x from the process's start"),
              benchFigure(ratio(history.launchedToReady, plain.launchedToReady), "x"));
    return benchVerdict();
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray kind = qgetenv(kKindVariable);
    if (!kind.isEmpty())
        return runChild(argv, kind);
    return runParent(argc, argv);
}
