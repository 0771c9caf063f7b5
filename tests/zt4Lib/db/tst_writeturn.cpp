#include "db/ThreadStorage.h"
#include "db/WriteTurn.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>

using TestSupport::TestDatabase;

// Whose turn it is to write: a writer of this terminal that waits behind the received road is
// seen while it waits, and waits its turn past the busy timeout instead of failing; behind any
// other writer the timeout stands.
class TestWriteTurn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aWriterWaitsItsTurnBehindTheReceivedRoad_data()
    {
        QTest::addColumn<bool>("received");
        QTest::newRow("behind a received message") << true;
        QTest::newRow("behind another writer") << false;
    }

    // The lock held past the busy timeout: behind a received message the writer has it once it
    // is let go; behind another writer it fails at the timeout, as before.
    void aWriterWaitsItsTurnBehindTheReceivedRoad()
    {
        QFETCH(bool, received);
        TestDatabase database;
        QVERIFY(database.isValid());
        QSemaphore held;
        QSemaphore release;
        std::atomic<bool> seenWaiting = false;
        QThread *holder = QThread::create([&] {
            WriteTurn::ReceivedRoad road;
            QSqlQuery query(ThreadStorage::instance()->database());
            query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            if (received)
                road.holdsLock();
            held.release();
            // The received road looks for a writer waiting as it goes; this one holds on regardless.
            QElapsedTimer holding;
            holding.start();
            while (!release.tryAcquire(1, 10)) {
                if (WriteTurn::ownWriterWaits())
                    seenWaiting = true;
                if (holding.elapsed() > WriteTurn::kTimeoutMs + 1000)
                    break;
            }
            query.exec(QStringLiteral("COMMIT"));
        });
        std::atomic<bool> wrote = false;
        std::atomic<qint64> waitedMs = 0;
        QThread *writer = QThread::create([&] {
            held.acquire();
            QElapsedTimer waited;
            waited.start();
            QSqlQuery query(ThreadStorage::instance()->database());
            wrote = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            waitedMs = waited.elapsed();
            if (wrote)
                query.exec(QStringLiteral("COMMIT"));
            release.release();
        });
        holder->start();
        writer->start();
        QVERIFY(holder->wait(30000) && writer->wait(30000));
        delete holder;
        delete writer;
        QVERIFY(seenWaiting);
        QCOMPARE(wrote.load(), received);
        QVERIFY2(waitedMs >= WriteTurn::kTimeoutMs, qPrintable(QString::number(waitedMs.load())));
    }

    // The received road's own wait for the lock is no writer of the terminal waiting: it
    // would make the road give way to itself.
    void theReceivedRoadsOwnWaitIsNotSeen()
    {
        TestDatabase database;
        QVERIFY(database.isValid());
        QSemaphore held;
        QSemaphore looked;
        std::atomic<bool> seen = false;
        QThread *holder = QThread::create([&] {
            QSqlQuery query(ThreadStorage::instance()->database());
            query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            held.release();
            looked.acquire();
            query.exec(QStringLiteral("COMMIT"));
        });
        QThread *road = QThread::create([&] {
            held.acquire();
            WriteTurn::ReceivedRoad onRoad;
            QSqlQuery query(ThreadStorage::instance()->database());
            QThread *looker = QThread::create([&] {
                QThread::msleep(200);
                seen = WriteTurn::ownWriterWaits();
                looked.release();
            });
            looker->start();
            if (query.exec(QStringLiteral("BEGIN IMMEDIATE")))
                query.exec(QStringLiteral("COMMIT"));
            looker->wait();
            delete looker;
        });
        holder->start();
        road->start();
        QVERIFY(holder->wait(30000) && road->wait(30000));
        delete holder;
        delete road;
        QVERIFY(!seen);
    }
};

QTEST_GUILESS_MAIN(TestWriteTurn)
#include "tst_writeturn.moc"
