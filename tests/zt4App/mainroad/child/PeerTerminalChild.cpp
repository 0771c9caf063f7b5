// A terminal of the point beside the one a test drives in its own process: the core on the home
// the test gave it (HOME), set up as ZT4_PEER says ({"uuid", "name", "master", "main", "token",
// "office": port, "broker": {"port", "login", "password"}, "registers": [urls]}), on the point's
// broker from the start, exchanging with the back office only when told. It hears, answers its
// peers' catch-ups and beats as a terminal does. Driven a line at a time on its standard input,
// each answered by one line on its standard output:
//   {"exchange": true}        one exchange with the back office to its end: {"answer": [done]}
//   {"broker": false|true}    its link to the broker stopped or started again: {"answer": []}
//   {"state": true}           {"peers": connected to the broker, "restored": waiting for its rows}
// It lives until its input ends.
#include "app/AppCore.h"
#include "env/AppEnv.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/PaymentCrashScenario.h"
#include "support/LineDriven.h"
#include "support/PointFiles.h"
#include "support/TerminalTurns.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThreadPool>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(qEnvironmentVariable("ZT4_CHILD_ORGANIZATION"));
    QCoreApplication::setApplicationName(qEnvironmentVariable("ZT4_CHILD_APPLICATION"));
    QStandardPaths::setTestModeEnabled(true);
    const QJsonObject config = QJsonDocument::fromJson(qgetenv("ZT4_PEER")).object();
    QStringList registers;
    for (const QJsonValue &url : config.value(QStringLiteral("registers")).toArray())
        registers << url.toString();

    AppCore core;
    PaymentCrashScenario::enter(core, registers, true, true);
    core.env()->order.set(Order());
    QObject::connect(&core, &AppCore::request, &app,
                     [](const QString &, const QString &, std::function<void(bool)> yes) { yes(true); });
    AppEnv &env = *core.env();
    env.terminalUuid.set(config.value(QStringLiteral("uuid")).toString());
    env.domain.set(QStringLiteral("demo"));
    env.pointConfig.set(PointConfig(QJsonObject{{"id", 5}, {"main_terminal_uuid", config.value(QStringLiteral("main"))}}));
    env.terminalConfig.set(TermianlConfig(
        QJsonObject{{"name", config.value(QStringLiteral("name"))}, {"is_master", config.value(QStringLiteral("master"))}}));
    HttpSyncDBService *exchange = PointFiles::exchangeWith(core, quint16(config.value(QStringLiteral("office")).toInt()));
    core.api()->setAccessToken(config.value(QStringLiteral("token")).toString());
    const QJsonObject broker = config.value(QStringLiteral("broker")).toObject();
    MqttSyncDBService *peers = core.mqttSyncDBService();
    peers->setHeartbeatInterval(200);
    TerminalTurns::joinBroker(core, quint16(broker.value(QStringLiteral("port")).toInt()),
                              broker.value(QStringLiteral("login")).toString(),
                              broker.value(QStringLiteral("password")).toString());

    const auto input = LineDriven::commands([&](const QJsonObject &command) {
        if (command.contains(QStringLiteral("exchange"))) {
            auto *once = new QMetaObject::Connection;
            *once = QObject::connect(exchange, &HttpSyncDBService::syncFinished, &app, [once] {
                QObject::disconnect(*once);
                delete once;
                LineDriven::say({{QStringLiteral("answer"), QJsonArray{QStringLiteral("true")}}});
            });
            exchange->update();
        } else if (command.contains(QStringLiteral("broker"))) {
            if (command.value(QStringLiteral("broker")).toBool())
                peers->run();
            else
                peers->stop();
            LineDriven::say({{QStringLiteral("answer"), QJsonArray()}});
        } else {
            LineDriven::say({{QStringLiteral("peers"), peers->isConnected()},
                             {QStringLiteral("restored"), core.restoredCopy()->catchingUp()}});
        }
    });
    const int status = app.exec();
    exchange->stop();
    peers->stop();
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
