#include "app/AppCore.h"
#include "records/PinDigest.h"
#include "services/logs/LogWriter.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

// The terminal's own files hold secrets (point.db the broker password, the
// integrator token and the marking key; the settings the PIN salt): the core
// makes them for its user alone and tightens what an older start left looser.
class TestAppCoreFiles : public QObject
{
    Q_OBJECT
private:
    static int modeOf(const QString &path)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return -1;
        return int(info.st_mode & 07777);
    }
    static QString dataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }
    static QString pointDb() { return dataFolder() + QStringLiteral("/point.db"); }
    static QString settingsFile() { return QSettings().fileName(); }

    // Every file and folder the core keeps to its user, with the mode it must have.
    static QList<QPair<QString, int>> privatePaths()
    {
        return {{dataFolder(), 0700},
                {pointDb(), 0600},
                {LogWriter::databasePath(), 0600},
                {QFileInfo(settingsFile()).absolutePath(), 0700},
                {settingsFile(), 0600}};
    }

    static void startCore()
    {
        AppCore core;
        // Offline: the first exchange ends at once and nothing waits on the network.
        core.env()->isOnline.set(false);
        QVERIFY(TestSupport::settlePoolWork(30000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pointDb()) && QFileInfo::exists(LogWriter::databasePath()), 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        // The usual umask: without care a new file would be 0644 and a folder 0755.
        ::umask(022);
    }

    void aFreshHomeIsPrivate()
    {
        QDir(dataFolder()).removeRecursively();
        QFile::remove(settingsFile());
        startCore();
        if (QTest::currentTestFailed())
            return;
        // The first login keeps the PIN salt; the settings are rewritten, still for the user alone.
        QVERIFY(!PinDigest::terminalSalt().isEmpty());
        QVERIFY(QSettings().contains(PinDigest::saltSettingsKey));
        for (const auto &[path, mode] : privatePaths())
            QCOMPARE(QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 0, 8),
                     QStringLiteral("%1 %2").arg(path).arg(mode, 0, 8));
    }

    void looserFilesAreTightenedAtStart()
    {
        startCore();
        if (QTest::currentTestFailed())
            return;
        // As an older version left them.
        for (const auto &[path, mode] : privatePaths())
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode == 0700 ? 0755 : 0644), 0);

        startCore();
        if (QTest::currentTestFailed())
            return;
        for (const auto &[path, mode] : privatePaths())
            QCOMPARE(QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 0, 8),
                     QStringLiteral("%1 %2").arg(path).arg(mode, 0, 8));
    }
};

QTEST_GUILESS_MAIN(TestAppCoreFiles)
#include "tst_appcorefiles.moc"
