#include "SingleApplication.h"
#include "core/DiskSpace.h"
#include "support/BuildPaths.h"
#include "support/TerminalEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Starts the real terminal binary twice for one user.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private:
    QString lockFile(const QString &home)
    {
        return home + QStringLiteral("/data/Zentor/Zentor Terminal V4/file.lock");
    }
    // Written once the point database is migrated, well after the lock is taken.
    QString keyFile(const QString &home)
    {
        return home + QStringLiteral("/data/Zentor/Zentor Terminal V4/terminal.key");
    }

private Q_SLOTS:
    void secondInstanceExits()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QDir(home.path()).mkpath(QStringLiteral("run"));

        QProcess first;
        first.setProcessEnvironment(TestSupport::terminalEnvironment(home.path()));
        first.start(BuildPaths::appBinary(), {});
        QVERIFY(first.waitForStarted());
        // The data folder does not exist yet: the first start creates it with its parents.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockFile(home.path())), 30000);
        // Holding the lock, it goes on with its start.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(keyFile(home.path())) || first.state() != QProcess::Running, 30000);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess second;
        second.setProcessEnvironment(TestSupport::terminalEnvironment(home.path()));
        second.start(BuildPaths::appBinary(), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        const QString err = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Приложение уже запущено!")), qPrintable(err));
        QVERIFY(err.contains(QStringLiteral("Ошибка")));

        // The first instance is unaffected.
        QCOMPARE(first.state(), QProcess::Running);

        // Another user (another home) starts alongside.
        QTemporaryDir otherHome;
        QDir(otherHome.path()).mkpath(QStringLiteral("run"));
        QProcess other;
        other.setProcessEnvironment(TestSupport::terminalEnvironment(otherHome.path()));
        other.start(BuildPaths::appBinary(), {});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lockFile(otherHome.path())), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(keyFile(otherHome.path())) || other.state() != QProcess::Running, 30000);
        QCOMPARE(other.state(), QProcess::Running);

        other.terminate();
        first.terminate();
        QVERIFY(other.waitForFinished(30000));
        QVERIFY(first.waitForFinished(30000));
    }

    // The lock is the kernel's, held by an open file: a second holder of the same data folder is
    // refused while the first holds it and takes it once the first lets it go, and a lock file
    // left behind (by a terminal that died, or by an older version) holds nothing.
    void theLockLastsAsLongAsItsHolder()
    {
        const QString lock = SingleApplication::lockPath();
        // The data folder goes with it: the other functions find none.
        const auto removed = qScopeGuard([&]() {
            QFile::remove(lock);
            QDir().rmdir(QFileInfo(lock).path());
        });
        QVERIFY(QDir().mkpath(QFileInfo(lock).path()));
        QFile left(lock);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("4242\nzt4App\nelsewhere\n");
        left.close();

        auto first = std::make_unique<SingleApplication>();
        QVERIFY(first->check());
        SingleApplication second;
        QVERIFY(!second.check());
        QVERIFY(!second.folderUnwritable());
        QCOMPARE(second.failureText(), QStringLiteral("Приложение уже запущено!"));
        first.reset();
        SingleApplication third;
        QVERIFY(third.check());
    }

    // A data folder that cannot be made is told as such, never as a running instance.
    void unwritableDataFolderIsTold()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QDir(home.path()).mkpath(QStringLiteral("run"));
        // The data home is a file: no folder can be made under it, whoever runs the test.
        QFile blocker(home.path() + QStringLiteral("/data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QProcess start;
        start.setProcessEnvironment(TestSupport::terminalEnvironment(home.path()));
        start.start(BuildPaths::appBinary(), {});
        QVERIFY(start.waitForFinished(30000));
        QCOMPARE(start.exitStatus(), QProcess::NormalExit);
        QCOMPARE(start.exitCode(), 1);
        const QString err = QString::fromUtf8(start.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Папка данных недоступна для записи: ") + home.path() +
                              QStringLiteral("/data/Zentor/Zentor Terminal V4")),
                 qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("Приложение уже запущено!")), qPrintable(err));
    }

    // A data folder that cannot be made on a disk without room says the disk is full
    // and how much a start needs; with room it is told as before.
    void aFullDiskIsTold_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("no room") << true;
        QTest::newRow("room") << false;
    }
    void aFullDiskIsTold()
    {
        QFETCH(bool, full);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QVERIFY(QDir().mkpath(QFileInfo(folder).absolutePath()));
        // A file where the folder should be: nothing can be made in it.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto removed = qScopeGuard([&]() {
            QFile::remove(folder);
            DiskSpace::setProbe({});
        });
        DiskSpace::setProbe([full](const QString &) { return full ? qint64(0) : qint64(1) << 40; });
        SingleApplication guard;
        QVERIFY(!guard.check());
        QVERIFY(guard.folderUnwritable());
        if (full)
            QCOMPARE(guard.failureText(), QStringLiteral("Диск заполнен: свободно 0 КБ, для запуска нужно не меньше 16 МБ (%1)")
                                              .arg(QDir::toNativeSeparators(folder)));
        else
            QCOMPARE(guard.failureText(), QStringLiteral("Папка данных недоступна для записи: %1").arg(folder));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
