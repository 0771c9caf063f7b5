// Runs one flow by name in the home the test gave it, as the screen would,
// and prints the flow's answer. The test names a crash point in
// ZT4_CRASH_POINT and expects this process to die there.
#include "support/CrashChild.h"
#include "support/QueueCrashScenario.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString flow = CrashChild::modeOfChild(argc, argv);
    AppCore core;
    QueueCrashScenario::enter(core);
    int code = 2;
    QTimer::singleShot(0, &app, [&] {
        core.dispatch(flow, QueueCrashScenario::arguments(flow))
            .then(&app, [&](QFuture<FlowResult> done) {
                QStringList texts;
                try {
                    for (const QJSValue &value : done.result())
                        texts << value.toString();
                    code = 0;
                } catch (const AppException &e) {
                    texts << e.message() << e.description();
                    code = 1;
                }
                std::printf("answer: %s\n", qPrintable(texts.join(QLatin1Char('|'))));
                std::fflush(stdout);
                app.exit(code);
            });
    });
    const int status = app.exec();
    // The flow's last pool work may still be winding down: it ends before the core goes.
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
