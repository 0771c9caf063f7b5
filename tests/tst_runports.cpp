// The run command looks at every port of the demo before it installs, builds or starts anything:
// a taken one stops it with the port, what holds it and the variable that moves it.
#include "support/BuildPaths.h"
#include "support/DemoPorts.h"

#include <QProcess>
#include <QTest>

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
        // Free ports for every stand-in, but for the one this case holds.
        TestSupport::DemoPorts ports;
        QVERIFY(ports.hold());
        const quint16 taken = ports.port.value(variable);
        ports.releaseAllBut(taken);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        ports.insertInto(environment);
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
