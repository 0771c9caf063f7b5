// Pays the crash scenario's order in the home the test gave it, as the
// payment page would, and prints the flow's answer. The test names a crash
// point in ZT4_CRASH_POINT and expects this process to die there.
#include "support/PaymentCrashScenario.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The test's own names: the database lies where the test put it.
    if (argc > 2) {
        QCoreApplication::setOrganizationName(QString::fromLocal8Bit(argv[1]));
        QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[2]));
    }
    QStandardPaths::setTestModeEnabled(true);
    AppCore core;
    PaymentCrashScenario::enter(core);
    int code = 2;
    QTimer::singleShot(0, &app, [&] {
        core.dispatch(QStringLiteral("create_payment_flow"), PaymentCrashScenario::payment())
            .then(&app,
                  [&](QFuture<FlowResult> done) {
                      QStringList texts;
                      try {
                          for (const QJSValue &value : done.result())
                              texts << value.toString();
                          code = texts.isEmpty() ? 0 : 1;
                      } catch (const AppException &e) {
                          texts << e.message() << e.description();
                          code = 1;
                      }
                      std::printf("answer: %s\n", qPrintable(texts.join(QLatin1Char('|'))));
                      std::fflush(stdout);
                      app.exit(code);
                  });
    });
    return app.exec();
}
