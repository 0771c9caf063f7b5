#include "services/env/ENVRepo.h"
#include "records/Sync.h"
#include "services/restore/RestoredCopy.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// The two marks of the finished exchanges, the database's and the file's beside the settings,
// tell a copy of the data folder from the folder it was copied from; a copy catches up once.
class TestRestoredCopy : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_settings;

    QString markFile() const { return m_settings->filePath(QStringLiteral("config/exchange.mark")); }
    QString moneyFile() const { return m_settings->filePath(QStringLiteral("config/money.mark")); }
    QByteArray fileText(const QString &name = QString()) const
    {
        QFile file(name.isEmpty() ? markFile() : name);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }
    bool writeFile(const QByteArray &text, const QString &name = QString()) const
    {
        QDir().mkpath(QFileInfo(markFile()).absolutePath());
        QFile file(name.isEmpty() ? markFile() : name);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }
    static QList<Sync> changesOf(const QStringList &tables)
    {
        QList<Sync> changes;
        for (const QString &table : tables) {
            Sync change;
            change.name = table;
            change.entity_uuid = QStringLiteral("e-%1").arg(changes.size());
            changes.append(change);
        }
        return changes;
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
        QTest::addColumn<bool>("money");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("copy");
        for (const bool money : {false, true}) {
            const char *mark = money ? "money writes" : "exchanges";
            QTest::addRow("%s: a new terminal", mark) << money << QByteArray() << QString() << false;
            QTest::addRow("%s: new settings beside an old database", mark) << money << QByteArray() << QStringLiteral("7") << false;
            QTest::addRow("%s: the database behind the file", mark) << money << QByteArrayLiteral("5") << QStringLiteral("4") << true;
            QTest::addRow("%s: a database without a mark behind the file", mark) << money << QByteArrayLiteral("5") << QString() << true;
            QTest::addRow("%s: stopped between the two writes", mark) << money << QByteArrayLiteral("4") << QStringLiteral("5") << false;
            QTest::addRow("%s: both alike", mark) << money << QByteArrayLiteral("5") << QStringLiteral("5") << false;
            QTest::addRow("%s: a file that holds no number", mark) << money << QByteArrayLiteral("x") << QStringLiteral("3") << false;
        }
    }
    void tellsACopy()
    {
        QFETCH(bool, money);
        QFETCH(QByteArray, file);
        QFETCH(QString, stored);
        QFETCH(bool, copy);
        if (!file.isEmpty())
            QVERIFY(writeFile(file, money ? moneyFile() : markFile()));
        if (!stored.isEmpty())
            ENVRepo::insertENV(money ? QStringLiteral("money_writes") : QStringLiteral("exchange_mark"), stored);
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

    // Each batch of own changes that writes a payment counts once, in the database and then beside
    // the settings; a database put back to before them is a copy, whatever the exchanges did.
    void countsMoneyWrites()
    {
        RestoredCopy running(nullptr, markFile());
        running.check();
        running.queued(changesOf({QStringLiteral("order"), QStringLiteral("receipt_item")}));
        running.queued(changesOf({QStringLiteral("receipt"), QStringLiteral("receipt_payment")}));
        running.queued(changesOf({QStringLiteral("receipt_payment")}));
        TestSupport::settlePoolWork();
        QTRY_COMPARE(running.moneyWrites(), 2);
        QCOMPARE(ENVRepo::selectENV(QStringLiteral("money_writes")), QStringLiteral("2"));
        QCOMPARE(fileText(moneyFile()), QByteArrayLiteral("2"));
        QVERIFY(!running.catchingUp());

        ENVRepo::insertENV(QStringLiteral("money_writes"), 1);
        RestoredCopy restored(nullptr, markFile());
        restored.check();
        QVERIFY(restored.catchingUp());
        QVERIFY(restored.asksFromStart());
        // The exchange from the start puts the count even: the next start is no copy's.
        restored.exchanged(true);
        QVERIFY(!restored.catchingUp());
        QCOMPARE(ENVRepo::selectENV(QStringLiteral("money_writes")), QStringLiteral("2"));
        RestoredCopy started(nullptr, markFile());
        started.check();
        QVERIFY(!started.catchingUp());
    }

    // A peer that heard more money writes than the database holds finds a copy (also one whose marks
    // were put back with it); its answer ends the refusal only once it holds every write told.
    void peersWitness()
    {
        ENVRepo::insertENV(QStringLiteral("money_writes"), 2);
        RestoredCopy restored(nullptr, markFile());
        restored.check();
        QSignalSpy told(&restored, &RestoredCopy::catchingUpChanged);
        restored.peerHeard(QStringLiteral("tr-bar"), 2);
        QVERIFY(!restored.catchingUp());
        restored.peerHeard(QStringLiteral("tr-bar"), 4);
        QVERIFY(restored.catchingUp());
        QCOMPARE(told.size(), 1);
        restored.rowsBack(QStringLiteral("tr-hall"), 3);
        QVERIFY(restored.catchingUp());
        restored.rowsBack(QStringLiteral("tr-bar"), 4);
        QVERIFY(!restored.catchingUp());
        QCOMPARE(told.size(), 2);
        // What it said on the broker is back, what it did off it the exchange from the start brings.
        QVERIFY(restored.asksFromStart());
        QCOMPARE(restored.moneyWrites(), 4);
        QCOMPARE(ENVRepo::selectENV(QStringLiteral("money_writes")), QStringLiteral("4"));
        QCOMPARE(fileText(moneyFile()), QByteArrayLiteral("4"));
        restored.peerHeard(QStringLiteral("tr-bar"), 4);
        QVERIFY(!restored.catchingUp());
    }

    // Another part's witness, from its own thread.
    void foundAheadAnywhere()
    {
        RestoredCopy restored(nullptr, markFile());
        restored.check();
        QSignalSpy told(&restored, &RestoredCopy::catchingUpChanged);
        QThread *other = QThread::create([&restored] { restored.foundAhead(QStringLiteral("a register's document 7")); });
        other->start();
        QVERIFY(other->wait(30000));
        delete other;
        QVERIFY(restored.catchingUp());
        QVERIFY(restored.asksFromStart());
        QCOMPARE(told.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRestoredCopy)
#include "tst_restoredcopy.moc"
