// The start a waiter waits for: from the process's start to the first frame of the PIN page, Main
// started as the entry starts it on the demo point (offscreen), with the demo's own back-office and
// register programs (zt4BackofficeSim, zt4KassatkaSim, as the run script starts them) and a real
// mosquitto on 127.0.0.1. Three starts:
// - a first start: a new home, the account signed in by itself, the point's first exchange;
// - a restart on the point.db the first start left, after a clean exit;
// - a restart after the terminal was killed (SIGKILL) while it worked.
// Each is a fresh process of this program, timed from the parent's clock just before it starts the
// child to the first swapped frame with the PIN page current and the stack at rest. The phases on
// the way are printed too: the login page's first frame, the core ready, the loading page, the end
// of the first exchange.
// Goal: the PIN page within 2 s of the start in all three, in every run.
//
// Run by hand: ./bench_startpin [rounds, default 5]
#include "BenchEntry.h"
#include "BenchSupport.h"
#include "MosquittoBroker.h"
#include "QmlAppCore.h"
#include "SingleApplication.h"
#include "services/crashdump/CrashDumpService.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <ctime>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kDefaultRounds = 5;
constexpr int kPatience = 60000;
constexpr double kGoalMs = 2000;
// The parent's monotonic clock right before it started the child, in nanoseconds.
const char *const kLaunchVariable = "ZT4_STARTPIN_LAUNCH";

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// What the child saw, each from the process's start, in nanoseconds (0 when it did not happen).
struct Phases
{
    qint64 login = 0;    // the login page's first frame
    qint64 ready = 0;    // the core has run its first wave
    qint64 loading = 0;  // the loading page current
    qint64 exchange = 0; // the first exchange ended
    qint64 pin = 0;      // the PIN page's first frame, the stack at rest
};

// ---- child: the terminal, started as the entry starts it -------------------------------------

QQuickItem *currentPage(QObject *root)
{
    QObject *stack = root->findChild<QObject *>(QStringLiteral("stackView"));
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

bool pageAtRest(QObject *root, const QString &name)
{
    QQuickItem *current = currentPage(root);
    return current && current->objectName() == name && current->isVisible()
        && !root->findChild<QObject *>(QStringLiteral("stackView"))->property("busy").toBool();
}

// Started as `program --terminal port quit|stay`; prints "shown" and the phases at the PIN page,
// "settled" once the point's users and legal entities are in, then quits as the entry's exit does
// (quit) or works on until it is killed (stay).
int terminal(char **argv)
{
    const qint64 launch = qEnvironmentVariable(kLaunchVariable).toLongLong();
    const auto since = [launch] { return monotonicNs() - launch; };
    const bool quit = qstrcmp(argv[3], "quit") == 0;
    QByteArray host = "127.0.0.1:" + QByteArray(argv[2]);
    char registers[] = "--demo-registers";
    char hostSwitch[] = "--host";
    char http[] = "--use-http";
    char *arguments[] = {argv[0], registers, hostSwitch, host.data(), http, nullptr};
    int count = 5;

    AppStart::limitHeapArenas();
    CrashDumpService::installHandler();
    QApplication app(count, arguments);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    AppStart::setIdentity(app);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    SingleApplication guard;
    AppStart::beginInstanceLock(guard);
    AppStart::beginInterfaceFont();
    AppStart::beginPlugins();
    if (!AppStart::awaitInstanceLock()) {
        AppStart::abandonStart();
        std::fprintf(stderr, "terminal: %s\n", qPrintable(guard.failureText()));
        return 1;
    }
    AppStart::setVersion(app);

    Phases phases;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    const QUrl window(QStringLiteral("qrc:/zt4App/Main.qml"));
    AppStart::beginWindowLoad(engine, window);
    auto *core = new QmlAppCore(&engine, AppCore::Start::Later, &app);
    QObject::connect(core, &QmlAppCore::startFailed, &app, [] { QCoreApplication::exit(1); });
    QObject::connect(core, &AppCore::readyChanged, &app, [&] {
        if (!phases.ready)
            phases.ready = since();
    });
    QObject::connect(core->syncDBService(), &HttpSyncDBService::firstSyncFinished, &app, [&] {
        if (!phases.exchange)
            phases.exchange = since();
    });
    AppStart::answerWindowLoad();
    AppStart::useInterfaceFont(app);
    AppStart::prepareLoginText(app);
    AppStart::awaitPlugins();
    engine.rootContext()->setContextProperty(QStringLiteral("verticaled"), false);
    engine.load(window);
    AppStart::endWindowLoad();
    QObject *root = engine.rootObjects().value(0);
    auto *quick = qobject_cast<QQuickWindow *>(root);
    if (!quick) {
        std::fprintf(stderr, "terminal: no window was created\n");
        return 1;
    }
    QObject::connect(quick, &QQuickWindow::frameSwapped, &app, [&] {
        if (phases.pin)
            return;
        QQuickItem *page = currentPage(root);
        if (!phases.login && page && page->objectName() == QLatin1String("authpage"))
            phases.login = since();
        // The loading page's status line names it.
        if (!phases.loading && page && page->findChild<QObject *>(QStringLiteral("loadingpage.status")))
            phases.loading = since();
        if (!pageAtRest(root, QStringLiteral("blockpage")))
            return;
        phases.pin = since();
        std::printf("shown %lld %lld %lld %lld %lld\n", phases.login, phases.ready, phases.loading, phases.exchange,
                    phases.pin);
        std::fflush(stdout);
        QTimer::singleShot(0, &app, [&] {
            AppEnv *env = core->env();
            if (!waitFor([env] { return env->userModel.rowCount() > 0 && env->legalEntityModel.rowCount() > 0; },
                         kPatience)) {
                std::fprintf(stderr, "terminal: the point's users never came\n");
                QCoreApplication::exit(1);
                return;
            }
            std::printf("settled\n");
            std::fflush(stdout);
            if (quit)
                QCoreApplication::quit();
        });
    });
    QTimer::singleShot(kPatience, &app, [&] {
        if (phases.pin)
            return;
        std::fprintf(stderr, "terminal: no PIN page within %d ms\n", kPatience);
        QCoreApplication::exit(1);
    });
    const int code = app.exec();
    // As the entry ends: the engine first, the core with the application.
    return code;
}

// ---- parent: the broker, the back office, the starts -----------------------------------------

enum class End { Quit, Kill };

struct Run
{
    bool ok = false;
    Phases phases;
};

Run start(const QString &home, quint16 port, End end)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(variable));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    environment.insert(QString::fromLatin1(kLaunchVariable), QString::number(monotonicNs()));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--terminal"), QString::number(port),
                 end == End::Quit ? QStringLiteral("quit") : QStringLiteral("stay")});
    Run run;
    QByteArray printed;
    const auto line = [&](const QByteArray &head) -> QByteArray {
        QDeadlineTimer deadline(kPatience);
        while (!deadline.hasExpired()) {
            const qsizetype at = printed.indexOf('\n');
            if (at >= 0) {
                const QByteArray next = printed.left(at);
                printed.remove(0, at + 1);
                if (next.startsWith(head))
                    return next;
                continue;
            }
            if (child.state() == QProcess::NotRunning && !child.bytesAvailable())
                return {};
            child.waitForReadyRead(100);
            printed += child.readAllStandardOutput();
        }
        return {};
    };
    const QList<QByteArray> fields = line("shown ").split(' ');
    const bool settled = fields.size() == 6 && !line("settled").isEmpty();
    if (end == End::Kill && child.state() != QProcess::NotRunning)
        ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(kPatience);
    const bool ended = end == End::Kill || (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0);
    if (!settled || !ended)
        return run;
    run.phases = {fields[1].toLongLong(), fields[2].toLongLong(), fields[3].toLongLong(), fields[4].toLongLong(),
                  fields[5].toLongLong()};
    run.ok = true;
    return run;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

struct Series
{
    QList<qint64> login, ready, loading, exchange, pin;

    void add(const Phases &phases)
    {
        login << phases.login;
        ready << phases.ready;
        loading << phases.loading;
        exchange << phases.exchange;
        pin << phases.pin;
    }

    // The median of a phase over the runs that saw it; "-" when none did (a page passed before
    // a frame showed it).
    static QByteArray phase(const QList<qint64> &times)
    {
        QList<qint64> seen;
        for (qint64 time : times) {
            if (time > 0)
                seen << time;
        }
        return seen.isEmpty() ? QByteArray("-") : QByteArray::number(ms(medianNs(seen)), 'f', 1);
    }

    // Every run is judged: a restart that waits for the next exchange does so now and then, as the
    // first exchange's end and the loading page race, and a median would hide it.
    void report(const char *title) const
    {
        const auto [low, high] = std::minmax_element(pin.begin(), pin.end());
        std::printf("%-34s median %7.1f ms, spread %.1f-%.1f ms (runs:", title, ms(medianNs(pin)), ms(*low), ms(*high));
        for (qint64 time : pin)
            std::printf(" %.1f", ms(time));
        std::printf(")\n    on the way (medians): login page %s, core ready %s, loading page %s, "
                    "first exchange ended %s ms\n",
                    phase(login).constData(), phase(ready).constData(), phase(loading).constData(),
                    phase(exchange).constData());
        benchGoal(ms(*high) <= kGoalMs,
                  QStringLiteral("%1: the PIN page within %2 ms of the start, every run").arg(QLatin1String(title)).arg(kGoalMs),
                  QStringLiteral("slowest %1").arg(benchFigure(ms(*high), "ms", 1)));
    }
};

// A stand-in program of the demo, started as the run script starts it, on a free port it prints;
// 0 when it did not start.
quint16 startStandin(QProcess &program, const QString &path, const QStringList &arguments)
{
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(path, arguments);
    static const QRegularExpression listening(QStringLiteral("127\\.0\\.0\\.1:(\\d+)"));
    QByteArray printed;
    while (program.waitForReadyRead(30000)) {
        printed += program.readAll();
        const QRegularExpressionMatch match = listening.match(QString::fromUtf8(printed));
        if (match.hasMatch())
            return quint16(match.captured(1).toUInt());
    }
    std::fprintf(stderr, "%s did not start: %s\n", qPrintable(path), printed.constData());
    return 0;
}

void stop(QProcess &program)
{
    program.kill();
    program.waitForFinished(5000);
}

int parent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = roundsFrom(argc, argv, kDefaultRounds);
    TestSupport::MosquittoBroker broker{QStringLiteral("demo"), QStringLiteral("demo")};
    if (!broker.start()) {
        std::fprintf(stderr, "mosquitto did not start\n");
        return 1;
    }
    QProcess bar;
    QProcess office;
    const auto stopOffice = [&] {
        stop(office);
        stop(bar);
    };
    const quint16 barPort = startStandin(bar, QStringLiteral(ZT4_KASSATKA_SIM), {QStringLiteral("--port"), QStringLiteral("0")});
    // The relay, the customer display and the card terminal are named at ports that refuse.
    const TestSupport::HeldPort relay, display, card;
    const quint16 port = barPort == 0 ? 0
                                      : startStandin(office, QStringLiteral(ZT4_BACKOFFICE_SIM),
                                                     {QStringLiteral("--port"), QStringLiteral("0"),
                                                      QStringLiteral("--mqtt-port"), QString::number(broker.port()),
                                                      QStringLiteral("--kassatka-port"), QString::number(barPort),
                                                      QStringLiteral("--relay-port"), QString::number(relay.port()),
                                                      QStringLiteral("--display-port"), QString::number(display.port()),
                                                      QStringLiteral("--sber-port"), QString::number(card.port()),
                                                      QStringLiteral("--payment-schema"), QStringLiteral("standard")});
    if (port == 0) {
        stopOffice();
        return 1;
    }

    // The system's file cache warmed by one first start and one restart; not counted.
    {
        QTemporaryDir home;
        if (!start(home.path(), port, End::Quit).ok || !start(home.path(), port, End::Quit).ok) {
            std::fprintf(stderr, "the warming start failed\n");
            stopOffice();
            return 1;
        }
    }
    Series first, clean, killed;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir home;
        const Run a = start(home.path(), port, End::Quit);
        const Run b = a.ok ? start(home.path(), port, End::Kill) : Run{};
        const Run c = b.ok ? start(home.path(), port, End::Quit) : Run{};
        if (!c.ok) {
            std::fprintf(stderr, "round %d: a start failed\n", round + 1);
            stopOffice();
            return 1;
        }
        first.add(a.phases);
        clean.add(b.phases);
        killed.add(c.phases);
    }
    stopOffice();

    std::printf("From the process's start to the PIN page through Main on the demo point, offscreen; %d rounds\n",
                rounds);
    first.report("first start (new home)");
    clean.report("restart after a clean exit");
    killed.report("restart after SIGKILL");
    return benchVerdict();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--terminal") == 0)
        return terminal(argv);
    return parent(argc, argv);
}
