// The back office of the demonstration run on 127.0.0.1: it serves the seeded
// demo point (account "demo"), knows the terminals the owner registered (the
// file of --terminals), hands out tokens to them alone and keeps the point's
// tables through the exchange. Each request is printed on one line.
#include "BackofficeStandin.h"
#include "BrokerPasswords.h"
#include "DemoPoint.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo back office for the terminal"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: a free one, printed)."),
                                        QStringLiteral("port"), QStringLiteral("8095"));
    const QCommandLineOption expiresOption(QStringLiteral("expires-in"),
                                           QStringLiteral("Lifetime of the tokens it gives, in seconds."),
                                           QStringLiteral("seconds"), QStringLiteral("86400"));
    // The broker the point's "mqtt-config" names: the one the run command starts.
    const QString brokerDefault = qEnvironmentVariable("ZT4_MQTT_PORT", QString::number(DemoPoint::mqttPort));
    const QCommandLineOption mqttOption(QStringLiteral("mqtt-port"),
                                        QStringLiteral("Port of the point's MQTT broker on 127.0.0.1 (default: $ZT4_MQTT_PORT or %1).")
                                            .arg(DemoPoint::mqttPort),
                                        QStringLiteral("port"), brokerDefault);
    const QCommandLineOption schemaOption(QStringLiteral("payment-schema"),
                                          QStringLiteral("How the point pays: standard (default) or intent (the receipt is "
                                                         "printed first, then paid or cancelled)."),
                                          QStringLiteral("schema"), QStringLiteral("standard"));
    const QCommandLineOption sberOption(QStringLiteral("sber-port"),
                                        QStringLiteral("Give each legal entity a Sber card terminal on this port of "
                                                       "127.0.0.1 (none without it)."),
                                        QStringLiteral("port"));
    // The demo point's other stand-ins, where the run command started them.
    const QCommandLineOption kassatkaOption(QStringLiteral("kassatka-port"), QStringLiteral("Port of the bar's Kassatka register."),
                                            QStringLiteral("port"), QString::number(DemoPoint::kassatkaPort));
    const QCommandLineOption relayOption(QStringLiteral("relay-port"), QStringLiteral("Port of the remote-support relay."),
                                         QStringLiteral("port"), QString::number(DemoPoint::relayPort));
    const QCommandLineOption displayOption(QStringLiteral("display-port"), QStringLiteral("Port of the customer display."),
                                           QStringLiteral("port"), QString::number(DemoPoint::displayPort));
    parser.addOptions({kassatkaOption, relayOption, displayOption});
    parser.addOption(portOption);
    parser.addOption(sberOption);
    parser.addOption(schemaOption);
    parser.addOption(expiresOption);
    parser.addOption(mqttOption);
    // The broker's logins, kept out of the command line: lines "shared LOGIN PASSWORD" (the point's
    // login, "demo"/"demo" without one) and "terminal LOGIN PASSWORD", one per terminal.
    const QCommandLineOption loginsOption(QStringLiteral("mqtt-logins"),
                                          QStringLiteral("File of the broker's logins: the point's shared one and one "
                                                         "per terminal."),
                                          QStringLiteral("file"));
    parser.addOption(loginsOption);
    // A retirement gives the terminal's login a new password: the broker's password file is made
    // anew from the logins and the broker of the pid file reads it again.
    const QCommandLineOption passwdOption(QStringLiteral("mqtt-passwd"),
                                          QStringLiteral("The broker's password file, made anew when a retirement "
                                                         "replaces a terminal's broker password."),
                                          QStringLiteral("file"));
    const QCommandLineOption brokerPidOption(QStringLiteral("mqtt-pid"),
                                             QStringLiteral("File holding the broker's pid, told to read its "
                                                            "password file again (SIGHUP)."),
                                             QStringLiteral("file"));
    parser.addOptions({passwdOption, brokerPidOption});
    const QCommandLineOption terminalsOption(
        QStringLiteral("terminals"),
        QStringLiteral("File of the registered terminals, one \"FINGERPRINT TERMINAL_UUID\" a line; only they get "
                       "tokens. A terminal registers with `zt4App --enrollment FILE [--uuid UUID]`, which adds its "
                       "line (the file is read again whenever an unknown terminal asks)."),
        QStringLiteral("file"));
    parser.addOption(terminalsOption);
    const QCommandLineOption ownerOption(
        QStringLiteral("owner-token-file"),
        QStringLiteral("File holding the bearer of the owner's calls: POST %1 {\"terminal\": UUID} retires a "
                       "terminal: its bound key, every fingerprint registered for it, its tokens and its broker "
                       "password; the next key is bound only from a device registered after that (a second key is "
                       "refused until then).")
            .arg(BackofficeStandin::retireKeyPath),
        QStringLiteral("file"));
    parser.addOption(ownerOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        QTextStream(stderr) << "zt4BackofficeSim: bad port " << parser.value(portOption) << '\n';
        return 2;
    }
    const int expiresIn = parser.value(expiresOption).toInt(&ok);
    if (!ok || expiresIn <= 0) {
        QTextStream(stderr) << "zt4BackofficeSim: bad lifetime " << parser.value(expiresOption) << '\n';
        return 2;
    }

    int peerPorts[4] = {};
    const QCommandLineOption *peerOptions[4] = {&mqttOption, &kassatkaOption, &relayOption, &displayOption};
    for (int i = 0; i < 4; ++i) {
        peerPorts[i] = int(parser.value(*peerOptions[i]).toUInt(&ok));
        if (!ok || peerPorts[i] == 0 || peerPorts[i] > 65535) {
            QTextStream(stderr) << "zt4BackofficeSim: bad port " << parser.value(*peerOptions[i]) << " for --"
                                << peerOptions[i]->names().constFirst() << '\n';
            return 2;
        }
    }

    const QString schema = parser.value(schemaOption);
    if (schema != QLatin1String("standard") && schema != QLatin1String("intent")) {
        QTextStream(stderr) << "zt4BackofficeSim: bad payment schema " << schema << " (standard or intent)\n";
        return 2;
    }

    uint sberPort = 0;
    if (parser.isSet(sberOption)) {
        sberPort = parser.value(sberOption).toUInt(&ok);
        if (!ok || sberPort == 0 || sberPort > 65535) {
            QTextStream(stderr) << "zt4BackofficeSim: bad Sber port " << parser.value(sberOption) << '\n';
            return 2;
        }
    }

    BackofficeStandin backoffice;
    if (parser.isSet(loginsOption)) {
        QFile file(parser.value(loginsOption));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream(stderr) << "zt4BackofficeSim: cannot read " << file.fileName() << '\n';
            return 2;
        }
        QList<BackofficeStandin::MqttLogin> terminals;
        while (!file.atEnd()) {
            const QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(u' ', Qt::SkipEmptyParts);
            if (fields.size() != 3 || (fields[0] != QLatin1String("shared") && fields[0] != QLatin1String("terminal"))) {
                QTextStream(stderr) << "zt4BackofficeSim: bad line in " << file.fileName() << '\n';
                return 2;
            }
            if (fields[0] == QLatin1String("shared"))
                backoffice.setMqttSharedLogin({fields[1], fields[2]});
            else
                terminals.append({fields[1], fields[2]});
        }
        backoffice.setMqttLogins(terminals);
    }
    if (parser.isSet(passwdOption)) {
        const QString passwd = parser.value(passwdOption);
        const QString pidFile = parser.value(brokerPidOption);
        backoffice.setMqttLoginsChanged([&backoffice, passwd, pidFile] {
            QList<BackofficeStandin::MqttLogin> all = backoffice.mqttLogins();
            if (const auto shared = backoffice.mqttSharedLogin())
                all.prepend(*shared);
            if (!BrokerPasswords::write(passwd, all) || (!pidFile.isEmpty() && !BrokerPasswords::reload(pidFile)))
                QTextStream(stderr) << "zt4BackofficeSim: the broker did not take the replaced password" << Qt::endl;
        });
    }
    if (parser.isSet(terminalsOption))
        backoffice.setRegistrationFile(parser.value(terminalsOption));
    if (parser.isSet(ownerOption)) {
        QFile file(parser.value(ownerOption));
        const QByteArray token = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
        if (token.isEmpty()) {
            QTextStream(stderr) << "zt4BackofficeSim: no owner token in " << file.fileName() << '\n';
            return 2;
        }
        backoffice.setOwnerToken(QString::fromUtf8(token));
    }
    backoffice.setExpiresIn(expiresIn);
    backoffice.seedDemoPoint(peerPorts[1], peerPorts[0], schema, peerPorts[2], peerPorts[3]);
    if (sberPort != 0)
        DemoPoint::seedCardTerminals(backoffice.store(), backoffice.now(), int(sberPort));
    QObject::connect(&backoffice, &BackofficeStandin::requestReceived, [](const StandinRequest &request) {
        QTextStream(stdout) << request.method << ' ' << request.path << Qt::endl;
    });
    QObject::connect(&backoffice, &BackofficeStandin::rowRefused, [](const StandinRefusal &refusal) {
        QTextStream(stdout) << "refused " << refusal.table << ' ' << refusal.key << ": " << refusal.reason << Qt::endl;
    });
    if (!backoffice.listen(quint16(port))) {
        QTextStream(stderr) << "zt4BackofficeSim: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    QTextStream(stdout) << "back office of account \"" << DemoPoint::account << "\" on 127.0.0.1:" << backoffice.port()
                        << Qt::endl;
    return app.exec();
}
