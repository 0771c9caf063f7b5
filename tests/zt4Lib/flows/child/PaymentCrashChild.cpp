// Pays the crash scenario's order in the home the test gave it, as the
// payment page would, or returns the first receipt's line as the return page
// would ("return-cash", "return-card"; "return-card-noregister" with no register
// to register the return, so the return is undone), or gives back the payment
// taken here of the first receipt, paid on another terminal too ("twice-cash",
// "twice-card"), or pays the first receipt
// alone ("a-card") or the rest of the order after it ("rest-card"), or pays another order of the
// point in cash ("order-cash": the order ZT4_PAY_ORDER, ZT4_PAY_CASH kopecks), and prints the flow's answer.
// "follow-close" runs the Z of a general close the back office carried, the shift closed in point.db.
// The test names a crash point in ZT4_CRASH_POINT and expects this process to die there.
#include "flows/CreatePaymentFlow.h"
#include "services/db/DBService.h"
#include "flows/CreateReturnPaymentFlow.h"
#include "support/CrashChild.h"
#include "support/LedgerAcquiringService.h"
#include "support/PaymentCrashScenario.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // "card": half the payment by card, through a terminal whose ledger file
    // the test reads after the kill.
    const QString mode = CrashChild::modeOfChild(argc, argv);
    AppCore core;
    // Kassatka registers the test serves, when it names them: they outlive this process.
    const QStringList registers = qEnvironmentVariable("ZT4_KASSATKA_URLS").split(QLatin1Char('|'), Qt::SkipEmptyParts);
    PaymentCrashScenario::enter(core, registers, !mode.endsWith(QLatin1String("noregister")));
    const bool card = mode.contains(QLatin1String("card"));
    LedgerAcquiringService acquiring({SellFixtures::Card});
    acquiring.setLedgerFile(qEnvironmentVariable("HOME") + QStringLiteral("/ledger.txt"));
    // A card operation a killed run left unanswered is put to the cashier, who answers from the terminal's slip.
    QObject::connect(&acquiring, &IAcquiringService::request, &acquiring,
                     [&core](const QString &, const QString &text, std::function<void(bool)> answer) {
                         std::printf("question: %s\n", qPrintable(text));
                         answer(PaymentCrashScenario::answerFromLedger(core.services().dbService->connection(),
                                                                       qEnvironmentVariable("HOME") +
                                                                           QStringLiteral("/ledger.txt")));
                     });
    AppServices services = core.services();
    services.acquiringService = &acquiring;
    std::unique_ptr<IFlow> owned;
    if (mode.startsWith(QLatin1String("return")))
        owned = std::make_unique<CreateReturnPaymentFlow>(core.env(), services, PaymentCrashScenario::returnOfA());
    else if (mode.startsWith(QLatin1String("twice")))
        owned = std::make_unique<CreateReturnPaymentFlow>(
            core.env(), services, QJsonObject{{QStringLiteral("receipt_uuid"), PaymentCrashScenario::kReceiptA},
                                              {QStringLiteral("paid_twice"), true}});
    else if (mode == QLatin1String("a-card"))
        owned = std::make_unique<CreatePaymentFlow>(core.env(), services, PaymentCrashScenario::paymentOfA());
    else if (mode == QLatin1String("order-cash")) {
        Order order = core.env()->order.value();
        order.uuid = qEnvironmentVariable("ZT4_PAY_ORDER");
        core.env()->order.set(order);
        owned = std::make_unique<CreatePaymentFlow>(
            core.env(), services, PaymentCrashScenario::paymentOf(qEnvironmentVariableIntValue("ZT4_PAY_CASH"), 0));
    } else if (mode == QLatin1String("rest-card"))
        owned = std::make_unique<CreatePaymentFlow>(core.env(), services, PaymentCrashScenario::paymentOfTheRest());
    else
        owned = std::make_unique<CreatePaymentFlow>(core.env(), services, PaymentCrashScenario::payment(card));
    if (mode == QLatin1String("follow-close")) {
        Shift closed = core.env()->generalShift.value();
        closed.closed_at = QDateTime::currentSecsSinceEpoch();
        closed.updated_at = closed.closed_at;
        QTimer::singleShot(0, &app, [&core, closed] { core.shiftCloseFollower()->closeCarried(closed); });
        QTimer::singleShot(0, &app, [&app, &core] {
            // To the Z's end, where the test expects no end.
            auto *idle = new QTimer(&app);
            QObject::connect(idle, &QTimer::timeout, &app, [&app, &core] {
                if (core.shiftCloseFollower()->idle())
                    app.exit(0);
            });
            idle->start(50);
        });
        const int status = app.exec();
        QThreadPool::globalInstance()->waitForDone();
        return status;
    }
    IFlow &flow = *owned;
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
    const int status = app.exec();
    // The flow's last pool work may still be winding down: it ends before the flow and the core go.
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
