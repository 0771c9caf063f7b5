#include "services/env/ENVRepo.h"
#include "services/restore/RestoredCopy.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The two marks of the finished exchanges, the database's and the file's beside the settings,
// tell a copy of the data folder from the folder it was copied from; a copy catches up once.
class TestRestoredCopy : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_settings;

    QString markFile() const { return m_settings->filePath(QStringLiteral("config/exchange.mark")); }
    QByteArray fileText() const
    {
        QFile file(markFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }
    bool writeFile(const QByteArray &text) const
    {
        QDir().mkpath(QFileInfo(markFile()).absolutePath());
        QFile file(markFile());
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }
    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        m_settings = std::make_unique<QTemporaryDir>();
        QVERIFY(m_db->isValid() && m_settings->isValid());
    }
    void cleanup()
    {
        m_db.reset();
        m_settings.reset();
    }

    void tellsACopy_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("copy");
        QTest::newRow("a new terminal") << QByteArray() << QString() << false;
        QTest::newRow("new settings beside an old database") << QByteArray() << QStringLiteral("7") << false;
        QTest::newRow("the database behind the file") << QByteArrayLiteral("5") << QStringLiteral("4") << true;
        QTest::newRow("a database without a mark behind the file") << QByteArrayLiteral("5") << QString() << true;
        QTest::newRow("stopped between the two writes") << QByteArrayLiteral("4") << QStringLiteral("5") << false;
        QTest::newRow("both alike") << QByteArrayLiteral("5") << QStringLiteral("5") << false;
        QTest::newRow("a file that holds no number") << QByteArrayLiteral("x") << QStringLiteral("3") << false;
    }
    void tellsACopy()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, stored);
        QFETCH(bool, copy);
        if (!file.isEmpty())
            QVERIFY(writeFile(file));
        if (!stored.isEmpty())
            ENVRepo::insertENV(QStringLiteral("exchange_mark"), stored);
        RestoredCopy restored(nullptr, markFile());
        QSignalSpy told(&restored, &RestoredCopy::catchingUpChanged);
        restored.check();
        QCOMPARE(restored.catchingUp(), copy);
        QCOMPARE(told.size(), copy ? 1 : 0);
    }

    // Only an exchange that asked for every row ends the catch-up; then both marks move on
    // together, and the next start is no copy's.
    void catchesUpOnce()
    {
        QVERIFY(writeFile("5"));
        ENVRepo::insertENV(QStringLiteral("exchange_mark"), 4);
        RestoredCopy restored(nullptr, markFile());
        restored.check();
        QVERIFY(restored.catchingUp());
        QSignalSpy told(&restored, &RestoredCopy::catchingUpChanged);
        restored.exchanged(false);
        QVERIFY(restored.catchingUp());
        QCOMPARE(fileText(), QByteArrayLiteral("5"));
        QCOMPARE(ENVRepo::selectENV(QStringLiteral("exchange_mark")), QStringLiteral("4"));
        restored.exchanged(true);
        QVERIFY(!restored.catchingUp());
        QCOMPARE(told.size(), 1);
        QCOMPARE(fileText(), QByteArrayLiteral("6"));
        QCOMPARE(ENVRepo::selectENV(QStringLiteral("exchange_mark")), QStringLiteral("6"));
        restored.exchanged(false);
        QCOMPARE(fileText(), QByteArrayLiteral("7"));
        QCOMPARE(ENVRepo::selectENV(QStringLiteral("exchange_mark")), QStringLiteral("7"));

        RestoredCopy started(nullptr, markFile());
        started.check();
        QVERIFY(!started.catchingUp());
    }
};

QTEST_GUILESS_MAIN(TestRestoredCopy)
#include "tst_restoredcopy.moc"
