// The peer of bench_coldstart's starts: a binary that links only Qt (none of the terminal's
// libraries, so the loader relocates Qt's alone) and draws a plain window with one line of text,
// made as the terminal makes its first frame: the same application object and platform, no
// controls module, and the terminal's own font configuration (the system's dozens of files are
// what the terminal does not read either). Started by bench_coldstart as its other children are,
// it prints the same eight figures: engine made, no core, root object created, first frame, ready
// (the first frame), from the process's start to the engine timer's start, and the processor time
// then and at the first frame.
#include "ColdStartWindow.h"
#include "FontConfiguration.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <time.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZT4_PHASE_MARK(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define ZT4_PHASE_MARK(name)
#endif

namespace {

qint64 clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray kind = qgetenv(ColdStartWindow::kKindVariable);
    QApplication app(argc, argv);
    QElapsedTimer timer;
    // Under callgrind the phases are dumped apart, as bench_coldstart's are.
    ZT4_PHASE_MARK("before the engine");
    timer.start();
    const qint64 launched = clockNs(CLOCK_MONOTONIC) - qEnvironmentVariable(ColdStartWindow::kLaunchVariable).toLongLong();
    const qint64 cpuAtStart = clockNs(CLOCK_PROCESS_CPUTIME_ID);
    // As the terminal does once its timer runs, before anything reads fonts; counted.
    FontConfiguration::useOwn();
    QQmlApplicationEngine engine;
    const qint64 made = timer.nsecsElapsed();
    ZT4_PHASE_MARK("engine");
    engine.loadData(ColdStartWindow::kTextWindow, QUrl(QStringLiteral("file:///coldstart/TextWindow.qml")));
    const qint64 loaded = timer.nsecsElapsed();
    ZT4_PHASE_MARK("load");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window) {
        std::fprintf(stderr, "%s: no window was created\n", kind.constData());
        return 1;
    }
    qint64 shown = 0;
    qint64 cpuShown = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (shown != 0)
            return;
        shown = timer.nsecsElapsed();
        cpuShown = clockNs(CLOCK_PROCESS_CPUTIME_ID);
        ZT4_PHASE_MARK("first frame");
        app.quit();
    });
    QTimer::singleShot(120000, &app, [&] { app.exit(2); });
    if (app.exec() != 0 || shown == 0) {
        std::fprintf(stderr, "%s: the window never showed\n", kind.constData());
        return 1;
    }
    std::printf("%lld %lld %lld %lld %lld %lld %lld %lld\n", made, 0LL, loaded, shown, shown, launched, cpuAtStart,
                cpuShown);
    std::fflush(stdout);
    std::_Exit(0);
}
