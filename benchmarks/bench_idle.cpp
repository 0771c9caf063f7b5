// An idle window: the terminal started as its entry starts it, left at the login page, against an
// empty Quick Controls window of the same size idle for the same time. Each kind runs in a fresh
// process of its own (a new home, the back office a 127.0.0.1 port that never answers); once the
// page is shown and settled, the process's processor time (every thread) and the frames the
// window swapped are counted over the idle time (20 s, or the seconds given as the first argument).
//
// Kinds: the empty window; the login page with the winter design off (counted once the snow of
// the first start has stopped) and on (counted from the start, the flakes fading in); and with it
// on and the window hidden (nothing shown, so nothing should move). Goals: with nothing moving no frame
// and under 1 % of a core; with the snow on under 20 % of one core with software rendering.
//
// Platforms: the one the benchmark is given (QT_QPA_PLATFORM, offscreen when unset) and, where
// xvfb-run is installed, an X server with software OpenGL (llvmpipe), as a terminal without a
// graphics card draws.

#include "AppStart.h"
#include "BenchEntry.h"
#include "BenchSupport.h"
#include "QmlAppCore.h"
#include "pages/settingspage/SettingsPage.h"
#include "pages/settingspage/models/UiSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(zt4AppPlugin)

namespace {

const char *const kKindVariable = "ZT4_IDLE_KIND";
const char *const kSecondsVariable = "ZT4_IDLE_SECONDS";
constexpr int kDefaultSeconds = 20;
// After the page is shown: the core's first loads done and the snow made.
constexpr int kSettleMs = 3000;
constexpr int kStartTimeoutMs = 60000;

struct Kind
{
    const char *name;
    const char *title;
    bool application;
    bool winter;
    bool hidden;
};

const Kind kKinds[] = {
    {"empty", "empty window", false, false, false},
    {"login", "login page, winter off", true, false, false},
    {"snow", "login page, winter on", true, true, false},
    {"hidden", "login page, winter on, hidden", true, true, true},
};

const QByteArray kEmptyWindow = "import QtQuick\n"
                                "import QtQuick.Controls\n"
                                "ApplicationWindow { width: 1280; height: 776; visible: true }\n";

qint64 processorNs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The winter design switched as the interface panel switches it: the form's third row, saved.
void setWinter(QmlAppCore &core, bool on)
{
    SettingsPage *settings = core.settingsPage();
    UiSettings *form = settings->uiSettings();
    form->setData(form->index(2), on, UiSettings::ValueRole);
    settings->saveUiSettings(QJSValue());
}

// ---- child: one kind, measured --------------------------------------------

int runChild(char **argv, const Kind &kind, int seconds)
{
    SilentHostArguments arguments(argv[0]);

    QApplication app(arguments.count, arguments.values);
    prepareEntryApplication(app);

    QQmlApplicationEngine engine;
    std::unique_ptr<QmlAppCore> core;
    if (kind.application) {
        AppStart::beginInterfaceFont();
        engine.addImportPath(QStringLiteral("qrc:/"));
        const QUrl mainWindow(QStringLiteral("qrc:/zt4App/Main.qml"));
        AppStart::beginWindowLoad(engine, mainWindow);
        core = std::make_unique<QmlAppCore>(&engine, AppCore::Start::Later, &app);
        AppStart::answerWindowLoad();
        AppStart::useInterfaceFont(app);
        AppStart::prepareLoginText(app);
        AppStart::loadImageFormats();
        engine.rootContext()->setContextProperty(QStringLiteral("verticaled"), false);
        engine.load(mainWindow);
        AppStart::endWindowLoad();
    } else {
        engine.loadData(kEmptyWindow, QUrl(QStringLiteral("file:///idle/EmptyWindow.qml")));
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        std::fprintf(stderr, "%s: no window was created\n", kind.name);
        return 1;
    }

    int frames = 0;
    bool shown = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        ++frames;
        if (!shown && (!kind.application || loginPageCurrent(window)))
            shown = true;
    });
    QElapsedTimer started;
    started.start();
    while (!shown || (core && !core->isReady())) {
        if (started.elapsed() > kStartTimeoutMs) {
            std::fprintf(stderr, "%s: the page never showed\n", kind.name);
            return 1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (core) {
        setWinter(*core, kind.winter);
        while (core->settingsPage()->winterDesign() != kind.winter && started.elapsed() < kStartTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // The design is on at a first start: switched off, the snow moves on while it fades out.
    if (!kind.winter) {
        while (started.elapsed() < 2 * kStartTimeoutMs) {
            QObject *snow = window->findChild<QObject *>(QStringLiteral("main.snow"));
            if (!snow || !snow->property("moving").toBool())
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }
    if (kind.hidden)
        window->hide();

    // Settled, then the idle time counted.
    qint64 cpuFrom = 0;
    int framesFrom = 0;
    QTimer::singleShot(kSettleMs, &app, [&] {
        cpuFrom = processorNs();
        framesFrom = frames;
        QTimer::singleShot(seconds * 1000, &app, [&] { app.quit(); });
    });
    app.exec();
    std::printf("%lld %d\n", static_cast<long long>(processorNs() - cpuFrom), frames - framesFrom);
    std::fflush(stdout);
    std::_Exit(0);
}

// ---- parent: the kinds on each platform -----------------------------------

struct Result
{
    bool ok = false;
    double cpuShare = 0; // of one core
    int frames = 0;
};

Result runKind(const Kind &kind, const QString &platform, bool xvfb, int seconds)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QString::fromLatin1(kKindVariable), QString::fromLatin1(kind.name));
    environment.insert(QString::fromLatin1(kSecondsVariable), QString::number(seconds));
    if (xvfb)
        environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));

    QProcess child;
    child.setProcessEnvironment(environment);
    const QString self = QCoreApplication::applicationFilePath();
    if (xvfb)
        child.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"),
                                                 QStringLiteral("-screen 0 1280x800x24"), self});
    else
        child.start(self, {});
    Result result;
    if (!child.waitForStarted() || !child.waitForFinished(3 * kStartTimeoutMs + kSettleMs + seconds * 1000 + 30000))
        return result;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || fields.size() != 2) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return result;
    }
    result.cpuShare = double(fields[0].toLongLong()) / (double(seconds) * 1e9);
    result.frames = fields[1].toInt();
    result.ok = true;
    return result;
}

bool runPlatform(const char *title, const QString &platform, bool xvfb, int seconds)
{
    std::printf("%s, %d s idle:\n", title, seconds);
    Result peer;
    for (const Kind &kind : kKinds) {
        const Result result = runKind(kind, platform, xvfb, seconds);
        if (!result.ok) {
            std::printf("  %-32s failed\n", kind.title);
            return false;
        }
        if (!kind.application)
            peer = result;
        std::printf("  %-32s %6.2f %% of a core, %5d frames (%.1f a second)", kind.title, result.cpuShare * 100,
                    result.frames, double(result.frames) / seconds);
        if (kind.application)
            std::printf(", %+.2f points of a core over the empty window", (result.cpuShare - peer.cpuShare) * 100);
        std::printf("\n");
        if (kind.application && (!kind.winter || kind.hidden))
            benchGoal(result.frames == 0 && result.cpuShare < 0.01,
                      QStringLiteral("%1, %2: no frame and under 1 % of a core").arg(QLatin1String(title),
                                                                                     QLatin1String(kind.title)),
                      QStringLiteral("%1 %, %2 frames").arg(result.cpuShare * 100, 0, 'f', 2).arg(result.frames));
        else if (kind.application && xvfb)
            benchGoal(result.cpuShare < 0.2, QStringLiteral("%1, %2: under 20 % of a core")
                                                 .arg(QLatin1String(title), QLatin1String(kind.title)),
                      QStringLiteral("%1 %").arg(result.cpuShare * 100, 0, 'f', 2));
    }
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray kindName = qgetenv(kKindVariable);
    if (!kindName.isEmpty()) {
        for (const Kind &kind : kKinds) {
            if (kindName == kind.name)
                return runChild(argv, kind, qEnvironmentVariableIntValue(kSecondsVariable));
        }
        return 1;
    }
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kDefaultSeconds;
    const QString given = qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
    std::printf("peer: the empty window\n");
    bool ok = runPlatform(qPrintable(QStringLiteral("platform %1").arg(given)), given, false, seconds);
    if (!QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        ok = runPlatform("Xvfb, software OpenGL", QStringLiteral("xcb"), true, seconds) && ok;
    else
        std::printf("Xvfb: xvfb-run is not installed, not measured\n");
    return ok ? benchVerdict() : 1;
}
