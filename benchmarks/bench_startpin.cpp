// The start a waiter waits for: from the process's start to the first frame of the PIN page, Main
// started as the entry starts it on the demo point (offscreen), with the demo's own back-office and
// register programs (zt4BackofficeSim, zt4KassatkaSim, as the run script starts them) and a real
// mosquitto on 127.0.0.1. Three starts:
// - a first start: a new home, the account signed in by itself, the point's first exchange;
// - a restart on the point.db the first start left, after a clean exit;
// - a restart after the terminal was killed (SIGKILL) while it worked.
// Each is a fresh process of this program, started through the entry's own start function
// (AppStart::runTerminal), timed from the parent's clock just before it starts the child to the
// first swapped frame with the PIN page current and the stack at rest. The phases on
// the way are printed too: the login page's first frame, the core ready, the loading page, the end
// of the first exchange.
// Then the start as the README gives it: `scripts/run.sh --free-ports` on a new home and again on the
// home it left, without a display, so that the script starts Xvfb and the demo's stand-ins as it does
// for a person (the build only asked whether anything changed, the packages whether any is missing).
// The terminal it starts is this program (ZT4_APP), through the same start function. Timed from the
// parent's clock just before the command to the PIN page drawn on Xvfb, and to the first PIN typed on
// the page's keys as soon as it shows, signed in (typed again each second while the page stays).
// Goal: the PIN page within 2 s of the start in every start, in every run; through the script, the
// first PIN typed at once signs in.
//
// Run by hand: ./bench_startpin [rounds, default 5]
#include "BenchEntry.h"
#include "BenchSupport.h"
#include "MosquittoBroker.h"
#include "QmlAppCore.h"

#include "services/api/TerminalFingerprint.h"
#include "services/env/ENVService.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <csignal>
#include <functional>
#include <ctime>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

constexpr int kDefaultRounds = 5;
constexpr int kPatience = 60000;
constexpr double kGoalMs = 2000;
// The parent's monotonic clock right before it started the child, in nanoseconds.
const char *const kLaunchVariable = "ZT4_STARTPIN_LAUNCH";
// Set for the terminal the run script starts: it types the PIN at once and quits once signed in.
const char *const kSignInVariable = "ZT4_STARTPIN_SIGN_IN";
// The demo point's administrator, whose PIN the waiter types.
constexpr auto kPin = "1111";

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
    qint64 signedIn = 0; // the first frame of the page after the PIN page, at rest
};

// What the child does once the PIN page shows.
enum class Then { Quit, Stay, SignIn };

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

// The PIN typed on the PIN page's keys, as a finger does; false when a key is not shown.
bool typePin(QQuickWindow *window, QObject *root)
{
    auto *pad = root->findChild<QQuickItem *>(QStringLiteral("blockpage.login_code"));
    if (!pad)
        return false;
    for (const char digit : QByteArray(kPin)) {
        // The keys are a repeater's, found where they are drawn.
        const QString name = QStringLiteral("numpad.key") + QLatin1Char(digit);
        QQuickItem *key = nullptr;
        const std::function<void(QQuickItem *)> look = [&](QQuickItem *scope) {
            if (key || !scope->isVisible())
                return;
            if (scope->objectName() == name && scope->isEnabled()) {
                key = scope;
                return;
            }
            for (QQuickItem *child : scope->childItems())
                look(child);
        };
        look(pad);
        if (!key)
            return false;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          key->mapToScene(QPointF(key->width() / 2, key->height() / 2)).toPoint());
    }
    return true;
}

// The terminal through the entry's start function with these arguments; prints "shown" and the
// phases at the PIN page, then "settled" once the point's users and legal entities are in, and quits
// as the entry's exit does (Quit) or works on until it is killed (Stay); or (SignIn) types the PIN at
// once, prints "signed" with the time once signed in (0 when it was not within the patience), and quits.
int terminal(int &count, char **arguments, Then then)
{
    const qint64 launch = qEnvironmentVariable(kLaunchVariable).toLongLong();
    const auto since = [launch] { return monotonicNs() - launch; };
    const bool quit = then != Then::Stay;
    Phases phases;
    // Watched from the start the entry itself makes, once its window is loaded.
    const auto watch = [&](QApplication &app, QQmlApplicationEngine &engine, QmlAppCore *core) {
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
        QObject::connect(core, &AppCore::readyChanged, &app, [&phases, since] {
            if (!phases.ready)
                phases.ready = since();
        });
        QObject::connect(core->syncDBService(), &HttpSyncDBService::firstSyncFinished, &app, [&phases, since] {
            if (!phases.exchange)
                phases.exchange = since();
        });
        QObject *root = engine.rootObjects().value(0);
        auto *quick = qobject_cast<QQuickWindow *>(root);
        if (!quick) {
            std::fprintf(stderr, "terminal: no window was created\n");
            QTimer::singleShot(0, &app, [] { QCoreApplication::exit(1); });
            return;
        }
        QObject::connect(quick, &QQuickWindow::frameSwapped, &app, [&phases, since, root, core, quit, then, quick, &app] {
            if (phases.signedIn)
                return;
            if (phases.pin) {
                QQuickItem *now = currentPage(root);
                if (then != Then::SignIn || !now || now->objectName() == QLatin1String("blockpage")
                    || !pageAtRest(root, now->objectName()))
                    return;
                phases.signedIn = since();
                std::printf("signed %lld\n", phases.signedIn);
                std::fflush(stdout);
                QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
                return;
            }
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
            if (then == Then::SignIn) {
                // At once, as the page shows; once only: a PIN typed too early and refused is the fault timed.
                QTimer::singleShot(0, &app, [quick, root] {
                    if (!typePin(quick, root)) {
                        std::fprintf(stderr, "terminal: the PIN page shows no keys\n");
                        QCoreApplication::exit(1);
                    }
                });
                QTimer::singleShot(kPatience, &app, [&phases] {
                    if (phases.signedIn)
                        return;
                    std::fprintf(stderr, "terminal: the PIN typed at once did not sign in within %d ms\n", kPatience);
                    std::printf("signed 0\n");
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
                return;
            }
            QTimer::singleShot(0, &app, [core, quit] {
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
        QTimer::singleShot(kPatience, &app, [&phases] {
            if (phases.pin)
                return;
            std::fprintf(stderr, "terminal: no PIN page within %d ms\n", kPatience);
            QCoreApplication::exit(1);
        });
    };
    return AppStart::runTerminal(count, arguments, "qrc:/zt4App/Main.qml", watch);
}

// Started as `program --terminal port quit|stay`.
int terminal(char **argv)
{
    QByteArray host = "127.0.0.1:" + QByteArray(argv[2]);
    char registers[] = "--demo-registers";
    char hostSwitch[] = "--host";
    char http[] = "--use-http";
    char *arguments[] = {argv[0], registers, hostSwitch, host.data(), http, nullptr};
    int count = 5;
    return terminal(count, arguments, qstrcmp(argv[3], "quit") == 0 ? Then::Quit : Then::Stay);
}

// ---- parent: the broker, the back office, the starts -----------------------------------------

enum class End { Quit, Kill };

struct Run
{
    bool ok = false;
    Phases phases;
};

// The back office's file of registered terminals (its --terminals).
QString &terminalsFile()
{
    static QString file;
    return file;
}

// The terminal of the home registered at the back office, as the demo's run registers it: the
// secret of the data folder its start will use, and the terminal id it will have.
bool enroll(const QString &home)
{
    const QString fingerprint =
        TerminalFingerprint::ofFolder(home + QStringLiteral("/.local/share/Zentor/Zentor Terminal V4"));
    QFile file(terminalsFile());
    return !fingerprint.isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Append)
        && file.write((fingerprint + u' ' + ENVService::defaultTerminalUuid() + u'\n').toUtf8()) > 0;
}

Run start(const QString &home, quint16 port, End end)
{
    if (!enroll(home))
        return {};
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

// One start through the run script, on the home given, to the PIN signed in and the terminal's exit.
Run throughScript(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "DISPLAY",
                                 "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    // The script builds in and starts from the benchmarks' own tree, with this program as the terminal.
    environment.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(ZT4_BENCH_TREE));
    environment.insert(QStringLiteral("ZT4_APP"), QCoreApplication::applicationFilePath());
    environment.insert(QString::fromLatin1(kSignInVariable), QStringLiteral("1"));
    QProcess script;
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.setWorkingDirectory(QStringLiteral(ZT4_SOURCE_DIR));
    environment.insert(QString::fromLatin1(kLaunchVariable), QString::number(monotonicNs()));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("bash"), {QStringLiteral("scripts/run.sh"), QStringLiteral("--free-ports")});
    Run run;
    QByteArray printed;
    QByteArrayList shown, signedIn;
    QDeadlineTimer deadline(4 * kPatience);
    while (!deadline.hasExpired() && signedIn.isEmpty()) {
        if (script.state() == QProcess::NotRunning && !script.bytesAvailable())
            break;
        script.waitForReadyRead(100);
        printed += script.readAllStandardOutput();
        for (qsizetype at = printed.indexOf('\n'); at >= 0; at = printed.indexOf('\n')) {
            const QByteArray next = printed.left(at);
            printed.remove(0, at + 1);
            if (next.startsWith("shown "))
                shown = next.split(' ');
            else if (next.startsWith("signed "))
                signedIn = next.split(' ');
        }
    }
    if (!script.waitForFinished(kPatience)) {
        script.terminate();
        script.waitForFinished(5000);
    }
    if (shown.size() != 6 || signedIn.size() != 2 || script.exitCode() != 0) {
        std::fprintf(stderr, "the start through the run script failed (exit %d)\n", script.exitCode());
        return run;
    }
    run.phases = {shown[1].toLongLong(), shown[2].toLongLong(), shown[3].toLongLong(), shown[4].toLongLong(),
                  shown[5].toLongLong(), signedIn[1].toLongLong()};
    run.ok = true;
    return run;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

struct Series
{
    QList<qint64> login, ready, loading, exchange, pin, signedIn;

    void add(const Phases &phases)
    {
        login << phases.login;
        ready << phases.ready;
        loading << phases.loading;
        exchange << phases.exchange;
        pin << phases.pin;
        signedIn << phases.signedIn;
    }

    // The first PIN typed at once signs in, every run; the time to the page after it.
    void reportSignIn(const char *title) const
    {
        QList<qint64> after;
        bool every = true;
        for (qsizetype i = 0; i < signedIn.size(); ++i) {
            every = every && signedIn.at(i) > 0;
            after << signedIn.at(i) - pin.at(i);
        }
        std::printf("    the PIN typed at once, signed in: median %.1f ms from the start, slowest %.1f ms; "
                    "%.1f ms after the PIN page (median), slowest %.1f ms\n",
                    ms(medianNs(signedIn)), ms(*std::max_element(signedIn.begin(), signedIn.end())),
                    ms(medianNs(after)), ms(*std::max_element(after.begin(), after.end())));
        benchGoal(every, QStringLiteral("%1: the first PIN typed at once signs in, every run").arg(QLatin1String(title)),
                  every ? QStringLiteral("slowest %1 after the PIN page")
                              .arg(benchFigure(ms(*std::max_element(after.begin(), after.end())), "ms", 1))
                        : QStringLiteral("not signed in within %1 ms").arg(kPatience));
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
    QTemporaryDir officeDir;
    terminalsFile() = officeDir.filePath(QStringLiteral("terminals"));
    const quint16 port = barPort == 0 ? 0
                                      : startStandin(office, QStringLiteral(ZT4_BACKOFFICE_SIM),
                                                     {QStringLiteral("--port"), QStringLiteral("0"),
                                                      QStringLiteral("--terminals"), terminalsFile(),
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
    // Through the run script: one start first, which configures the tree and builds the stand-ins; not counted.
    {
        QTemporaryDir home;
        if (!throughScript(home.path()).ok) {
            std::fprintf(stderr, "the warming start through the run script failed\n");
            stopOffice();
            return 1;
        }
    }
    // Each round takes both roads, the run script's after the three starts offscreen.
    Series first, clean, killed, scriptFirst, scriptAgain;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir home;
        QTemporaryDir scriptHome;
        const Run a = start(home.path(), port, End::Quit);
        const Run b = a.ok ? start(home.path(), port, End::Kill) : Run{};
        const Run c = b.ok ? start(home.path(), port, End::Quit) : Run{};
        const Run d = c.ok ? throughScript(scriptHome.path()) : Run{};
        const Run e = d.ok ? throughScript(scriptHome.path()) : Run{};
        if (!e.ok) {
            std::fprintf(stderr, "round %d: a start failed\n", round + 1);
            stopOffice();
            return 1;
        }
        first.add(a.phases);
        clean.add(b.phases);
        killed.add(c.phases);
        scriptFirst.add(d.phases);
        scriptAgain.add(e.phases);
    }
    stopOffice();

    std::printf("From the process's start to the PIN page through Main on the demo point, offscreen; %d rounds\n",
                rounds);
    first.report("first start (new home)");
    clean.report("restart after a clean exit");
    killed.report("restart after SIGKILL");
    std::printf("From the command scripts/run.sh --free-ports to the PIN page drawn on Xvfb and to the first PIN signed in; "
                "%d rounds\n",
                rounds);
    scriptFirst.report("run.sh on Xvfb, first start");
    scriptFirst.reportSignIn("run.sh on Xvfb, first start");
    scriptAgain.report("run.sh on Xvfb, restart");
    scriptAgain.reportSignIn("run.sh on Xvfb, restart");
    return benchVerdict();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--terminal") == 0)
        return terminal(argv);
    if (qEnvironmentVariableIsSet(kSignInVariable))
        return terminal(argc, argv, Then::SignIn);
    return parent(argc, argv);
}
