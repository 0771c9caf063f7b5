// Pays the crash scenario's order in the home the test gave it, as the
// payment page would, and prints the flow's answer. The test names a crash
// point in ZT4_CRASH_POINT and expects this process to die there.
#include "flows/CreatePaymentFlow.h"
#include "support/LedgerAcquiringService.h"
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
    // "card": half the payment by card, through a terminal whose ledger file
    // the test reads after the kill.
    const bool card = argc > 3 && qstrcmp(argv[3], "card") == 0;
    LedgerAcquiringService acquiring({SellFixtures::Card});
    acquiring.setLedgerFile(qEnvironmentVariable("HOME") + QStringLiteral("/ledger.txt"));
    AppServices services = core.services();
    services.acquiringService = &acquiring;
    CreatePaymentFlow flow(core.env(), services, PaymentCrashScenario::payment(card));
    int code = 2;
    QTimer::singleShot(0, &app, [&] {
        flow.run()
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
