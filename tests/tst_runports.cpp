// The run command looks at every port of the demo before it installs, builds or starts anything:
// a taken one stops it with the port, what holds it and the variable that moves it.
#include "support/BuildPaths.h"
#include "support/DemoPorts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

class TestRunPorts : public QObject
{
    Q_OBJECT

    // The run command with every port variable set and what it printed.
    static QProcess *runCommand(QProcess &process, const QProcessEnvironment &environment,
                                const QStringList &arguments = {})
    {
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("/bin/bash"), QStringList{BuildPaths::source("scripts/run.sh")} + arguments);
        return &process;
    }

    static bool writeProgram(const QString &path, const QString &text)
    {
        QFile program(path);
        if (!program.open(QIODevice::WriteOnly) || program.write(text.toUtf8()) <= 0)
            return false;
        program.close();
        return program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // What a tree configured by the run command with these options holds in its cache.
    static QString releaseCache()
    {
        return QStringLiteral("CMAKE_HOME_DIRECTORY:INTERNAL=%1\nCMAKE_GENERATOR:INTERNAL=Ninja\n"
                              "CMAKE_BUILD_TYPE:STRING=Release\nZT4_BUILD_TESTS:BOOL=OFF\n")
            .arg(QFileInfo(BuildPaths::source(".")).canonicalFilePath());
    }

    // A configured build tree: its cache and an empty build file.
    static bool writeTree(const QString &build, const QString &cache)
    {
        QFile file(build + QStringLiteral("/CMakeCache.txt"));
        QFile ninja(build + QStringLiteral("/build.ninja"));
        return file.open(QIODevice::WriteOnly) && file.write(cache.toUtf8()) == cache.toUtf8().size()
               && ninja.open(QIODevice::WriteOnly);
    }

    // The run command on the build tree given, with a cmake that writes down the first argument of
    // each call (so nothing is built): its calls. The stand-ins are not there, so the run ends with
    // the terminal it cannot start.
    static bool startRecordingCmake(const QTemporaryDir &dir, const QString &build, QStringList *made)
    {
        const QString bin = dir.filePath(QStringLiteral("bin"));
        const QString calls = dir.filePath(QStringLiteral("calls"));
        TestSupport::DemoPorts ports;
        if (!QDir().mkpath(bin) || !writeProgram(bin + QStringLiteral("/cmake"),
                                                 QStringLiteral("#!/bin/sh\necho \"$1\" >>'%1'\n").arg(calls))
            || !ports.hold())
            return false;
        ports.releaseAllBut();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        ports.insertInto(environment);
        environment.insert(QStringLiteral("BUILD_DIR"), build);
        environment.insert(QStringLiteral("PATH"), bin + u':' + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess process;
        runCommand(process, environment);
        if (!process.waitForFinished(60000) || process.exitCode() == 0)
            return false;
        QFile written(calls);
        if (written.open(QIODevice::ReadOnly))
            *made = QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return true;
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

    // A second terminal joins a demo that runs: without one (no build, no ports written down, or
    // ports left by a demo that was killed) it stops at once, saying what to start first, and
    // builds nothing.
    void aSecondTerminalNeedsARunningDemo_data()
    {
        QTest::addColumn<bool>("built");
        QTest::addColumn<bool>("portsWritten");
        QTest::addColumn<QString>("told");
        QTest::newRow("nothing built") << false << false << "holds no terminal";
        QTest::newRow("no demo runs") << true << false << "no demo runs from";
        QTest::newRow("the demo was killed") << true << true << "does not answer on port";
    }
    void aSecondTerminalNeedsARunningDemo()
    {
        QFETCH(bool, built);
        QFETCH(bool, portsWritten);
        QFETCH(QString, told);
        QTemporaryDir build;
        QVERIFY(build.isValid());
        if (built) {
            QVERIFY(QDir().mkpath(build.filePath(QStringLiteral("src/zt4App"))));
            QVERIFY(QFile::link(QFileInfo(BuildPaths::appBinary()).absoluteFilePath(), build.filePath(QStringLiteral("src/zt4App/zt4App"))));
        }
        quint16 gone = 0;
        if (portsWritten) {
            // A port nothing listens on any more.
            QTcpServer was;
            QVERIFY(was.listen(QHostAddress::LocalHost));
            gone = was.serverPort();
            was.close();
            QFile ports(build.filePath(QStringLiteral("demo-ports")));
            QVERIFY(ports.open(QIODevice::WriteOnly));
            ports.write(QStringLiteral("ZT4_BACKOFFICE_PORT=%1\n").arg(gone).toUtf8());
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BUILD_DIR"), build.path());
        // A cmake that fails: a second terminal never builds.
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        QVERIFY(writeProgram(bin.filePath(QStringLiteral("cmake")), QStringLiteral("#!/bin/sh\necho cmake\nexit 1\n")));
        environment.insert(QStringLiteral("PATH"), bin.path() + u':' + environment.value(QStringLiteral("PATH")));
        QProcess process;
        runCommand(process, environment, {QStringLiteral("--second")});
        QVERIFY(process.waitForFinished(30000));
        const QString output = QString::fromUtf8(process.readAll());
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(output.contains(told), qPrintable(output));
        if (gone != 0)
            QVERIFY2(output.contains(QString::number(gone)), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("start the demo first with bash scripts/run.sh")), qPrintable(output));
        QVERIFY(!output.contains(QStringLiteral("cmake")));
    }

    // A start configures the build tree only when it is not configured with the run's options: a
    // tree that is gets only the build, which configures again by itself when a cmake file changed.
    // (cmake is a recorder here, so nothing is built; the run then finds no stand-ins and ends.)
    void aConfiguredTreeIsOnlyBuilt_data()
    {
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QStringList>("calls");
        const QString release = releaseCache();
        QTest::newRow("configured") << release + QStringLiteral("ZT4_PORTRAIT:BOOL=OFF\n") << QStringList{"--build"};
        QTest::newRow("no tree") << QString() << QStringList{"-S", "--build"};
        QTest::newRow("the portrait tree's options") << release + QStringLiteral("ZT4_PORTRAIT:BOOL=ON\n")
                                                     << QStringList{"-S", "--build"};
    }
    void aConfiguredTreeIsOnlyBuilt()
    {
        QFETCH(QString, cache);
        QFETCH(QStringList, calls);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString build = dir.filePath(QStringLiteral("build"));
        QVERIFY(QDir().mkpath(build));
        if (!cache.isEmpty())
            QVERIFY(writeTree(build, cache));
        QStringList made;
        QVERIFY(startRecordingCmake(dir, build, &made));
        QCOMPARE(made, calls);
    }

    // A configured tree built by an earlier start is not asked again while nothing the build reads
    // changed: the stamp of that build is newer than every source, and its programs are there.
    void aStartWithNothingChangedBuildsNothing_data()
    {
        QTest::addColumn<QDateTime>("built");
        QTest::addColumn<bool>("programs");
        QTest::addColumn<QStringList>("calls");
        const QDateTime later = QDateTime::currentDateTimeUtc().addYears(50);
        QTest::newRow("nothing changed since") << later << true << QStringList{};
        QTest::newRow("sources changed since") << QDateTime::fromSecsSinceEpoch(1000, Qt::UTC) << true
                                               << QStringList{"--build"};
        QTest::newRow("a program is gone") << later << false << QStringList{"--build"};
    }
    void aStartWithNothingChangedBuildsNothing()
    {
        QFETCH(QDateTime, built);
        QFETCH(bool, programs);
        QFETCH(QStringList, calls);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString build = dir.filePath(QStringLiteral("build"));
        QVERIFY(QDir().mkpath(build));
        QVERIFY(writeTree(build, releaseCache() + QStringLiteral("ZT4_PORTRAIT:BOOL=OFF\n")));
        if (programs) {
            for (const char *program : {"src/zt4App/zt4App", "standins/backoffice/zt4BackofficeSim"}) {
                const QString path = build + u'/' + QString::fromLatin1(program);
                QVERIFY(QDir().mkpath(QFileInfo(path).path()));
                QVERIFY(writeProgram(path, QStringLiteral("#!/bin/sh\nexit 1\n")));
            }
        }
        QFile stamp(build + QStringLiteral("/.run-built"));
        QVERIFY(stamp.open(QIODevice::WriteOnly));
        QVERIFY(stamp.setFileTime(built, QFileDevice::FileModificationTime));
        stamp.close();
        QStringList made;
        QVERIFY(startRecordingCmake(dir, build, &made));
        QCOMPARE(made, calls);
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
