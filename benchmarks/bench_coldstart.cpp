// Cold start to the login page, offscreen: the time from the creation of the
// QML engine to the first frame the window shows with the login page current,
// for Main on a real QmlAppCore against an empty Quick Controls
// ApplicationWindow of the same size (goal: within 2x of it). A third kind,
// the core with the empty window, tells what the core costs apart from Main.
//
// Cold means a fresh process: the benchmark runs itself as a child for every
// measurement, the kinds taking turns, each child in a home folder of its
// own. A "first start" home is new (no point database); a "restart" home is
// the one the first start just left (the database migrated). No kind
// finds or writes a QML disk cache: the application's QML is compiled ahead
// of time into the binary, Qt's own modules come compiled, and the empty
// window is read from memory. The system's file cache is warm: one unmeasured
// start of each kind runs first.
//
// The back office is given as a 127.0.0.1 port that never answers; the
// login page shows before any exchange, and nothing leaves the machine.

#include "AppStart.h"
#include "BenchSupport.h"
#include "QmlAppCore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kDefaultRounds = 5;
constexpr int kChildTimeoutMs = 120000;
const char *const kKindVariable = "ZT4_COLDSTART_KIND";
const QByteArray kApp = "app";
const QByteArray kCore = "core";
const QByteArray kEmpty = "empty";
const QList<QByteArray> kKinds{kEmpty, kCore, kApp};

// An empty window the size Main asks for, so both draw the same area.
const QByteArray kEmptyWindow = "import QtQuick\n"
                                "import QtQuick.Controls\n"
                                "ApplicationWindow { width: 1280; height: 776; visible: true }\n";

// A loopback port that takes connections and never answers: the back office's
// address for the start (the socket stays open until the child ends).
quint16 silentLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return 0;
    }
    return ntohs(address.sin_port);
}

// ---- child: one start, measured -------------------------------------------

struct Phases
{
    qint64 engine = 0; // engine made
    qint64 core = 0;   // core made (the application only)
    qint64 loaded = 0; // root object created
    qint64 shown = 0;  // first frame with the login page
};

bool loginPageCurrent(QObject *root)
{
    QObject *stack = root->findChild<QObject *>(QStringLiteral("stackView"));
    auto *current = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    return current && current->objectName() == QLatin1String("authpage") && current->isVisible();
}

int runChild(char **argv, const QByteArray &kind)
{
    const bool application = kind == kApp;
    const bool withCore = kind != kEmpty;
    // The application reads the back office's address from its command line.
    QByteArray host = "127.0.0.1:" + QByteArray::number(silentLocalPort());
    char hostSwitch[] = "--host";
    char httpSwitch[] = "--use-http";
    char *arguments[] = {argv[0], hostSwitch, host.data(), httpSwitch, nullptr};
    int count = 4;

    QApplication app(count, arguments);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    AppStart::setIdentity(app);
    AppStart::setVersion(app);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    Phases phases;
    QElapsedTimer timer;
    timer.start();
    // The application registers its interface font before its engine, as main() does; counted.
    if (application)
        AppStart::useInterfaceFont(app);
    QQmlApplicationEngine engine;
    phases.engine = timer.nsecsElapsed();
    std::unique_ptr<QmlAppCore> core;
    if (withCore) {
        core = std::make_unique<QmlAppCore>(&engine, &app);
        phases.core = timer.nsecsElapsed();
    }
    if (application) {
        engine.rootContext()->setContextProperty(QStringLiteral("verticaled"), false);
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.load(QUrl(QStringLiteral("qrc:/zt4App/Main.qml")));
    } else {
        engine.loadData(kEmptyWindow, QUrl(QStringLiteral("file:///coldstart/EmptyWindow.qml")));
    }
    phases.loaded = timer.nsecsElapsed();

    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        std::fprintf(stderr, "%s: no window was created\n", kind.constData());
        return 1;
    }
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (phases.shown != 0 || (application && !loginPageCurrent(window)))
            return;
        phases.shown = timer.nsecsElapsed();
        app.quit();
    });
    QTimer::singleShot(kChildTimeoutMs, &app, [&] { app.exit(2); });
    if (app.exec() != 0 || phases.shown == 0) {
        std::fprintf(stderr, "%s: the window never showed its first page\n", kind.constData());
        return 1;
    }
    std::printf("%lld %lld %lld %lld\n", phases.engine, phases.core, phases.loaded, phases.shown);
    std::fflush(stdout);
    // The core's start-up work (migrations, the first load of the models) may
    // still run on the pool; the home is thrown away, so nothing waits for it.
    std::_Exit(0);
}

// ---- parent: the children, the figures ------------------------------------

struct Run
{
    bool ok = false;
    Phases phases;
    qint64 processNs = 0; // from the child's start to its report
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
    child.setProcessEnvironment(environment);
    Run run;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted())
        return run;
    QByteArray report;
    while (!report.contains('\n') && child.waitForReadyRead(kChildTimeoutMs))
        report += child.readAllStandardOutput();
    run.processNs = timer.nsecsElapsed();
    child.waitForFinished(kChildTimeoutMs);
    report += child.readAllStandardOutput();
    const QList<QByteArray> fields = report.trimmed().split(' ');
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || fields.size() != 4) {
        // The child's own log only matters when it failed.
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return run;
    }
    run.phases = {fields[0].toLongLong(), fields[1].toLongLong(), fields[2].toLongLong(), fields[3].toLongLong()};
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
    QList<qint64> engine;
    QList<qint64> core;
    QList<qint64> loaded;
    QList<qint64> process;

    void add(const Run &run)
    {
        shown << run.phases.shown;
        engine << run.phases.engine;
        core << run.phases.core;
        loaded << run.phases.loaded;
        process << run.processNs;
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
        std::printf(", load %.1f, to the first frame %.1f ms; whole process %.1f ms\n", ms(loadedNs - coreNs),
                    ms(medianNs(shown) - loadedNs), ms(medianNs(process)));
    }
};

// The kinds side by side, each against the empty window.
void printComparison(const char *title, const QList<Series> &series)
{
    static const char *const names[] = {"  empty window:", "  core, empty window:", "  login page:"};
    std::printf("%s\n", title);
    const double empty = double(medianNs(series.at(0).shown));
    for (int kind = 0; kind < series.size(); ++kind) {
        series.at(kind).print(names[kind]);
        series.at(kind).printPhases(kind > 0);
        if (kind > 0)
            std::printf("    ratio to the empty window %.2f\n", double(medianNs(series.at(kind).shown)) / empty);
    }
    std::printf("  login page against the empty window: %.2f (goal within 2.00)\n",
                double(medianNs(series.constLast().shown)) / empty);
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

    QList<Series> first(kKinds.size());
    QList<Series> again(kKinds.size());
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
    }

    std::printf("Engine created to the first frame with the page, offscreen; %d fresh processes of each\n", rounds);
    printComparison("First start (new home, no database)", first);
    printComparison("Restart (the home the first start left)", again);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray kind = qgetenv(kKindVariable);
    if (!kind.isEmpty())
        return runChild(argv, kind);
    return runParent(argc, argv);
}
