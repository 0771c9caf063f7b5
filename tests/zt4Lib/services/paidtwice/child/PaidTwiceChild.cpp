// The terminal "aaaa" started on the home the test gave it hears the point's other
// terminal's payment of a bill paid here too, by one road: "office", its exchange
// with the back office at ZT4_OFFICE_PORT; "broker", the point's broker at
// ZT4_BROKER_PORT under ZT4_BROKER_LOGIN and ZT4_BROKER_PASSWORD (the back office
// refusing). It prints the notice once on screen. The test names a crash point
// in ZT4_CRASH_POINT and expects this process to die there: where the paid-twice
// notice is stored, or half way through storing any message it hears.
#include "services/paidtwice/PaidTwiceNotice.h"
#include "support/CrashChild.h"
#include "support/PaymentCrashScenario.h"
#include "support/PointBroker.h"
#include "support/PointFiles.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString road = CrashChild::modeOfChild(argc, argv);
    AppCore core;
    PaymentCrashScenario::enter(core);
    HttpSyncDBService *exchange =
        PointFiles::exchangeWith(core, quint16(qEnvironmentVariableIntValue("ZT4_OFFICE_PORT")));
    if (road == QLatin1String("broker")) {
        PointBroker::join(*core.env(), core.mqttSyncDBService(), quint16(qEnvironmentVariableIntValue("ZT4_BROKER_PORT")),
                          qEnvironmentVariable("ZT4_BROKER_LOGIN"), qEnvironmentVariable("ZT4_BROKER_PASSWORD"));
    } else {
        core.env()->terminalUuid.set(QStringLiteral("aaaa"));
    }
    PaidTwiceNotice *notice = core.paidTwiceNotice();
    QObject::connect(notice, &PaidTwiceNotice::textChanged, &app, [&app, notice] {
        if (notice->text().isEmpty())
            return;
        std::printf("notice: %s\n", qPrintable(notice->text()));
        std::fflush(stdout);
        app.exit(0);
    });
    QTimer::singleShot(0, &app, [exchange] { exchange->update(); });
    // Never told: the test reads the status.
    QTimer::singleShot(30000, &app, [&app] { app.exit(3); });
    const int status = app.exec();
    core.syncDBService()->stop();
    core.mqttSyncDBService()->stop();
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
