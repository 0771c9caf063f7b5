#include "support/BuildPaths.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// The demo's serial devices program, run from a folder as the README runs it
// from the repository's root: a relative --dir names the same folder for the
// running program and for the commands sent to it.
class TestDeviceSim : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aRelativeFolderReachesTheRunningProgram()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString relative = QStringLiteral("build-release/devices");

        QProcess devices;
        devices.setWorkingDirectory(root.path());
        devices.start(BuildPaths::deviceSim(), {QStringLiteral("--dir"), relative});
        QVERIFY(devices.waitForStarted());
        const auto stop = qScopeGuard([&devices] {
            devices.terminate();
            if (!devices.waitForFinished(10000)) {
                devices.kill();
                devices.waitForFinished();
            }
        });
        QByteArray printed;
        QTRY_VERIFY_WITH_TIMEOUT((printed += devices.readAllStandardOutput()).contains('\n'), 30000);
        const QString folder = QDir(root.path()).filePath(relative);
        QCOMPARE(QString::fromUtf8(printed.trimmed()),
                 QStringLiteral("ZT4_SERIAL_PORTS=%1/scale:%1/scanner").arg(folder));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/scanner")));

        for (const QStringList &command : {QStringList{QStringLiteral("--scan"), QStringLiteral("0104600439931256\\x1D93abc")},
                                           QStringList{QStringLiteral("--weight"), QStringLiteral("1.250")}}) {
            QProcess sent;
            sent.setWorkingDirectory(root.path());
            sent.start(BuildPaths::deviceSim(), QStringList{QStringLiteral("--dir"), relative} + command);
            QVERIFY(sent.waitForFinished(30000));
            QCOMPARE(sent.exitCode(), 0);
            QCOMPARE(sent.readAllStandardOutput().trimmed(), QByteArray("ok"));
        }
    }
};

QTEST_GUILESS_MAIN(TestDeviceSim)
#include "tst_devicesim.moc"
