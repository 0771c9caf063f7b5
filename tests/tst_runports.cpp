// The run command looks at every port of the demo before it installs, builds or starts anything:
// a taken one stops it with the port, what holds it and the variable that moves it.
#include "support/BuildPaths.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <vector>

namespace {

const QStringList kPortVariables{"ZT4_BACKOFFICE_PORT", "ZT4_PRINTER_PORT", "ZT4_KASSATKA_PORT", "ZT4_SBER_PORT",
                                 "ZT4_SMARTSALE_PORT", "ZT4_YANDEX_PORT", "ZT4_MARKING_PORT", "ZT4_MARKING_MODULE_PORT",
                                 "ZT4_INTEGRATOR_PORT", "ZT4_RELAY_PORT", "ZT4_DISPLAY_PORT", "ZT4_MQTT_PORT"};

} // namespace

class TestRunPorts : public QObject
{
    Q_OBJECT

    // The run command with every port variable set and what it printed.
    static QProcess *runCommand(QProcess &process, const QProcessEnvironment &environment)
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("/bin/bash"), {BuildPaths::source("scripts/run.sh")});
        return &process;
    }

private Q_SLOTS:
    // Each variable's port held here in turn, the others free: the start stops at once on that one.
    void aTakenPortStopsTheStart_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("use");
        QTest::newRow("display") << "ZT4_DISPLAY_PORT" << "customer display";
        QTest::newRow("back office") << "ZT4_BACKOFFICE_PORT" << "back office";
        QTest::newRow("broker") << "ZT4_MQTT_PORT" << "MQTT broker";
    }
    void aTakenPortStopsTheStart()
    {
        QFETCH(QString, variable);
        QFETCH(QString, use);
        // Free ports for every stand-in (the marking operator takes three in a row): found by
        // listening on them, then let go, but for the one this case holds.
        std::vector<std::unique_ptr<QTcpServer>> held;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        quint16 taken = 0;
        for (const QString &name : kPortVariables) {
            quint16 port = 0;
            for (int attempt = 0; attempt < 50 && port == 0; ++attempt) {
                auto first = std::make_unique<QTcpServer>();
                QVERIFY(first->listen(QHostAddress::LocalHost));
                port = first->serverPort();
                held.push_back(std::move(first));
                if (name == QLatin1String("ZT4_MARKING_PORT")) {
                    for (quint16 next : {quint16(port + 1), quint16(port + 2)}) {
                        auto more = std::make_unique<QTcpServer>();
                        if (!more->listen(QHostAddress::LocalHost, next))
                            port = 0;
                        held.push_back(std::move(more));
                    }
                }
            }
            QVERIFY(port != 0);
            environment.insert(name, QString::number(port));
            if (name == variable)
                taken = port;
        }
        for (auto &server : held) {
            if (server->serverPort() != taken)
                server->close();
        }
        QProcess process;
        runCommand(process, environment);
        QVERIFY(process.waitForFinished(30000));
        const QString output = QString::fromUtf8(process.readAll());
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(output.contains(QStringLiteral("port %1 (%2) is in use").arg(taken).arg(use)), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral(": set %1").arg(variable)), qPrintable(output));
        // Nothing was installed or built: the command stopped before.
        QVERIFY(!output.contains(QStringLiteral("cmake")));
    }

    void aValueThatIsNoPortIsRefused()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZT4_RELAY_PORT"), QStringLiteral("88a"));
        QProcess process;
        runCommand(process, environment);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAll().contains("ZT4_RELAY_PORT=88a is no port"));
    }
};

QTEST_GUILESS_MAIN(TestRunPorts)
#include "tst_runports.moc"
