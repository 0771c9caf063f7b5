#include "core/exceptions/DBException.h"
#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"
#include "db/ThreadStorage.h"
#include "db/WalCheckpoints.h"
#include "support/TestDatabase.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <optional>

#include <malloc.h>

using TestSupport::onNewThread;
using TestSupport::TestDatabase;

namespace {

struct ConnectionSeen
{
    QString first;
    QString second;
    QString file;
    bool open = false;
};

QString threadNumber()
{
    return QString::number(quint64(quintptr(QThread::currentThread())));
}

// Runs the work on two threads alive at the same time (an ended thread's
// address may be reused by the next one) and answers both results.
template <typename F>
auto onTwoThreads(F work) -> QPair<std::invoke_result_t<F, int>, std::invoke_result_t<F, int>>
{
    QPair<std::invoke_result_t<F, int>, std::invoke_result_t<F, int>> results;
    QSemaphore done;
    QSemaphore release;
    QThread *a = QThread::create([&] { results.first = work(0); done.release(); release.acquire(); });
    QThread *b = QThread::create([&] { results.second = work(1); done.release(); release.acquire(); });
    a->start();
    b->start();
    done.acquire(2);
    release.release(2);
    a->wait();
    b->wait();
    delete a;
    delete b;
    return results;
}

} // namespace

class TestThreadStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE note (text TEXT)")));
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE entry (text TEXT)"), TestDatabase::logDb()));
    }

    void cleanupTestCase() { m_db.reset(); }

    void workersHaveTheirOwnConnectionToOneFile()
    {
        auto work = [](int n) {
            const QString text = n == 0 ? QStringLiteral("from a") : QStringLiteral("from b");
            ConnectionSeen seen;
            QSqlDatabase first = ThreadStorage::instance()->database();
            seen.first = first.connectionName();
            seen.second = ThreadStorage::instance()->database().connectionName();
            seen.file = first.databaseName();
            seen.open = first.isOpen();
            QSqlQuery query(first);
            query.prepare(QStringLiteral("INSERT INTO note (text) VALUES (?)"));
            query.addBindValue(text);
            query.exec();
            return seen;
        };
        const auto [a, b] = onTwoThreads(work);
        QCOMPARE(a.first, a.second);
        QVERIFY(a.first != b.first);
        QVERIFY(a.first != QString::fromLatin1(QSqlDatabase::defaultConnection));
        QVERIFY(a.open);
        QCOMPARE(a.file, m_db->pointPath());
        QCOMPARE(b.file, m_db->pointPath());
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM note WHERE text IN ('from a', 'from b')")), 2LL);
    }

    void guiThreadUsesTheDefaultConnection()
    {
        const QStringList before = QSqlDatabase::connectionNames();
        QVERIFY(!ThreadStorage::instance()->hasDatabase());
        const QSqlDatabase db = ThreadStorage::instance()->database();
        QCOMPARE(db.connectionName(), QString::fromLatin1(QSqlDatabase::defaultConnection));
        QVERIFY(db.isOpen());
        QVERIFY(!QSqlDatabase::connectionNames().contains(threadNumber()));
        QCOMPARE(QSqlDatabase::connectionNames().size(), before.size());

        // The log connection is per thread on the GUI thread too.
        const QSqlDatabase log = ThreadStorage::instance()->logDatabase();
        QCOMPARE(log.connectionName(), QStringLiteral("log-") + threadNumber());
        QCOMPARE(log.databaseName(), m_db->logPath());
        QVERIFY(ThreadStorage::instance()->hasLogDatabase());
    }

    void logConnectionsPerWorker()
    {
        auto work = [](int) {
            QSqlDatabase log = ThreadStorage::instance()->logDatabase();
            QSqlQuery query(log);
            query.exec(QStringLiteral("INSERT INTO entry (text) VALUES ('w')"));
            return log.connectionName();
        };
        const auto [a, b] = onTwoThreads(work);
        QVERIFY(a.startsWith(QLatin1String("log-")));
        QVERIFY(a != b);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM entry"), TestDatabase::logDb()), 2LL);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'entry'")), 0LL);
    }

    // A change of the point database reaches a worker at its next call; the
    // same settings give the open connection back untouched.
    void workerFollowsTheRegisteredFile()
    {
        const QString otherPath = m_db->filePath(QStringLiteral("other.db"));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setHostName(QStringLiteral("zentor"));
        other.setDatabaseName(otherPath);
        // Handles are looked up on the thread that made them.
        const QSqlDatabase point = TestDatabase::db();

        struct Seen
        {
            bool tempKept = false;
            bool tempGoneAfterMove = false;
            QString nameBefore, nameAfter, fileAfter;
        };
        const Seen seen = onNewThread([&] {
            Seen s;
            QSqlDatabase db = ThreadStorage::instance()->database();
            s.nameBefore = db.connectionName();
            QSqlQuery(db).exec(QStringLiteral("CREATE TEMP TABLE marker (x)"));
            QSqlQuery again(ThreadStorage::instance()->database());
            s.tempKept = again.exec(QStringLiteral("SELECT * FROM marker"));

            ThreadStorage::instance()->setDatabase(other);
            QSqlDatabase moved = ThreadStorage::instance()->database();
            s.nameAfter = moved.connectionName();
            s.fileAfter = moved.databaseName();
            QSqlQuery check(moved);
            s.tempGoneAfterMove = !check.exec(QStringLiteral("SELECT * FROM marker"));
            ThreadStorage::instance()->setDatabase(point);
            return s;
        });
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        QVERIFY(seen.tempKept);
        QCOMPARE(seen.nameAfter, seen.nameBefore);
        QCOMPARE(seen.fileAfter, otherPath);
        QVERIFY(seen.tempGoneAfterMove);
    }

    // A connection left under this thread's name by an ended thread is replaced quietly.
    void staleRegistrationIsReplaced()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("duplicate connection name")));
        const QString file = onNewThread([] {
            QSqlDatabase stale = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), threadNumber());
            stale.setDatabaseName(QStringLiteral("/nonexistent/stale.db"));
            stale = QSqlDatabase();
            QSqlDatabase db = ThreadStorage::instance()->database();
            return db.isOpen() ? db.databaseName() : QString();
        });
        QCOMPARE(file, m_db->pointPath());
    }

    // An ended thread's connections are closed and gone from the list, so
    // threads that come and go leave no open handles behind.
    void connectionsCloseWithTheirThread()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
        const QStringList before = QSqlDatabase::connectionNames();
        for (int round = 0; round < 3; ++round) {
            const QStringList names = onNewThread([] {
                QSqlDatabase db = ThreadStorage::instance()->database();
                QSqlDatabase log = ThreadStorage::instance()->logDatabase();
                QSqlQuery query(db);
                query.exec(QStringLiteral("SELECT count(*) FROM note"));
                const bool used = query.next() && QSqlQuery(log).exec(QStringLiteral("SELECT count(*) FROM entry"));
                return used && db.isOpen() && log.isOpen()
                    ? QStringList{db.connectionName(), log.connectionName()}
                    : QStringList();
            });
            QCOMPARE(names.size(), 2);
            for (const QString &name : names)
                QVERIFY2(!QSqlDatabase::contains(name), qPrintable(name));
        }
        QCOMPARE(QSqlDatabase::connectionNames(), before);
    }

    // A kept statement reads the rows as they are now, is read again within
    // its own read, follows a moved database and goes with its thread.
    void keptStatementsReadWhatIsStored()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use|does not belong")));
        const QString otherPath = m_db->filePath(QStringLiteral("kept.db"));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kept"));
        other.setHostName(QStringLiteral("zentor"));
        other.setDatabaseName(otherPath);
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE kept_note (text TEXT)")));
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("INSERT INTO kept_note VALUES ('elsewhere')")));
        const QSqlDatabase point = TestDatabase::db();
        const QString sql = QStringLiteral("SELECT text FROM kept_note WHERE text <> ? ORDER BY text");
        const auto texts = [&sql](const QString &skip) {
            QStringList seen;
            PreparedQueries::read(sql, {skip}, [&seen](QSqlQuery &query) {
                while (query.next())
                    seen << query.value(0).toString();
            });
            return seen;
        };

        const QList<QStringList> seen = onNewThread([&] {
            QList<QStringList> answers;
            AsyncSQLQuery::execHere(QStringLiteral("CREATE TABLE kept_note (text TEXT)"));
            AsyncSQLQuery::execHere(QStringLiteral("INSERT INTO kept_note VALUES ('a')"));
            answers << texts(QStringLiteral("-"));
            AsyncSQLQuery::execHere(QStringLiteral("INSERT INTO kept_note VALUES ('b')"));
            answers << texts(QStringLiteral("a"));
            QStringList nested;
            PreparedQueries::read(sql, {QStringLiteral("-")}, [&](QSqlQuery &query) {
                while (query.next())
                    nested << query.value(0).toString() + QLatin1Char('/') + texts(QStringLiteral("b")).join(',');
            });
            answers << nested;
            ThreadStorage::instance()->setDatabase(other);
            answers << texts(QStringLiteral("-"));
            ThreadStorage::instance()->setDatabase(point);
            answers << texts(QStringLiteral("b"));
            AsyncSQLQuery::execHere(QStringLiteral("DROP TABLE kept_note"));
            return answers;
        });
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("kept"));
        const QList<QStringList> expected{{QStringLiteral("a")},
                                          {QStringLiteral("b")},
                                          {QStringLiteral("a/a"), QStringLiteral("b/a")},
                                          {QStringLiteral("elsewhere")},
                                          {QStringLiteral("a")}};
        QCOMPARE(seen, expected);
    }

    // Writes of one text keep their statement on the worker's connection: each
    // run binds its own values (the texts of the last one are gone by then),
    // a failed run leaves the next one whole, a moved database gets a
    // statement of its own, and a text let go for room is prepared again.
    void keptWritesStoreWhatIsGiven()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use|does not belong")));
        const QString otherPath = m_db->filePath(QStringLiteral("kept-writes.db"));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kept-writes"));
        other.setHostName(QStringLiteral("zentor"));
        other.setDatabaseName(otherPath);
        QVERIFY(other.open());
        const QString create = QStringLiteral("CREATE TABLE kept_write (text TEXT UNIQUE, number INTEGER)");
        QVERIFY(QSqlQuery(other).exec(create));
        const QSqlDatabase point = TestDatabase::db();
        const QString insert = QStringLiteral("INSERT INTO kept_write (text, number) VALUES (?, ?)");
        const auto write = [&insert](const QString &text, int number) {
            // The values are made for this run alone and die with it.
            AsyncSQLQuery::execTransactionHere({{insert, {QString(text).append(QLatin1Char('!')), number}, 0, 1, 2}});
        };
        const auto stored = [](const QSqlDatabase &db) {
            QStringList rows;
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT text, number FROM kept_write ORDER BY number"));
            while (query.next())
                rows << query.value(0).toString() + QLatin1Char('=') + query.value(1).toString();
            return rows;
        };

        const QStringList failures = onNewThread([&] {
            QStringList failed;
            AsyncSQLQuery::execHere(create);
            write(QStringLiteral("один"), 1);
            write(QStringLiteral("два"), 2);
            try {
                write(QStringLiteral("один"), 3);
            } catch (const DBException &) {
                failed << QStringLiteral("duplicate refused");
            }
            write(QStringLiteral("три"), 4);
            ThreadStorage::instance()->setDatabase(other);
            write(QStringLiteral("там"), 5);
            ThreadStorage::instance()->setDatabase(point);
            // More texts than the connection keeps: the first is let go and made again.
            for (int n = 0; n < 70; ++n)
                AsyncSQLQuery::execTransactionHere({{QStringLiteral("SELECT %1").arg(n), {}, 0, 1, 0}});
            write(QStringLiteral("четыре"), 6);
            return failed;
        });
        QCOMPARE(failures, QStringList{QStringLiteral("duplicate refused")});
        QCOMPARE(stored(point), (QStringList{"один!=1", "два!=2", "три!=4", "четыре!=6"}));
        QCOMPARE(stored(other), QStringList{"там!=5"});
        QVERIFY(TestDatabase::exec(QStringLiteral("DROP TABLE kept_write")));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("kept-writes"));
    }

    // Rows are read once, in order: neither a kept statement nor a statement
    // run here keeps a copy of the rows it has read (20 000 rows would be
    // about 3 MB).
    void readRowsAreNotKept()
    {
        const auto inUse = [] { return qint64(mallinfo2().uordblks); };
        const qint64 bound = 1024 * 1024;
        const QList<qint64> grown = onNewThread([&] {
            AsyncSQLQuery::execHere(QStringLiteral("CREATE TABLE read_note (uuid TEXT, name TEXT, number INTEGER)"));
            AsyncSQLQuery::execHere(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                "INSERT INTO read_note SELECT printf('%08d-4e2a-4c1d-9b7f-3d5ba79eacc3', i), 'Борщ', i FROM n"));
            QList<qint64> answers;
            qint64 length = 0;
            const qint64 before = inUse();
            PreparedQueries::read(QStringLiteral("SELECT uuid, name, number FROM read_note WHERE number > ?"), {0},
                                  [&](QSqlQuery &query) {
                                      while (query.next())
                                          length += query.value(0).toString().size();
                                      answers << inUse() - before;
                                  });
            answers << inUse() - before;
            const qint64 again = inUse();
            QSqlQuery query = AsyncSQLQuery::execHere(QStringLiteral("SELECT uuid, name, number FROM read_note"));
            while (query.next())
                length += query.value(1).toString().size();
            answers << inUse() - again;
            AsyncSQLQuery::execHere(QStringLiteral("DROP TABLE read_note"));
            answers << length;
            return answers;
        });
        QCOMPARE(grown.size(), 4);
        QCOMPARE(grown.at(3), 20000 * 36 + 20000 * 4);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(grown.at(i) < bound, qPrintable(QString::number(grown.at(i))));
    }

    // A worker that finds the write lock taken waits for it and takes it once it is let go, instead
    // of failing as busy. (How soon after, against SQLite's own looks up to 100 ms apart, which
    // kept a write held 130 ms waiting until 178 ms, is bench_writeturn's.)
    void aWaitingWriterTakesTheLockAsItIsLetGo()
    {
        constexpr int kHeldMs = 130;
        QSemaphore held;
        std::atomic<bool> letGo = false;
        std::atomic<bool> takenAfter = false;
        QThread *holder = QThread::create([&] {
            QSqlQuery query(ThreadStorage::instance()->database());
            query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            held.release();
            // The write itself takes that long.
            QThread::msleep(kHeldMs);
            letGo = true;
            query.exec(QStringLiteral("COMMIT"));
        });
        QThread *waiter = QThread::create([&] {
            held.acquire();
            QSqlQuery query(ThreadStorage::instance()->database());
            if (query.exec(QStringLiteral("BEGIN IMMEDIATE")))
                takenAfter = letGo.load();
            query.exec(QStringLiteral("COMMIT"));
        });
        holder->start();
        waiter->start();
        QVERIFY(holder->wait(30000));
        QVERIFY(waiter->wait(30000));
        delete holder;
        delete waiter;
        QVERIFY(takenAfter);
    }

    // A commit that grows the write-ahead log past SQLite's threshold does not copy the log into the
    // file itself (some 4 MB written and synced while a tap waits for its line): a thread of its own
    // does, soon after, on every connection to the point database.
    void theLogGoesIntoTheFileBesideTheCommits_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::newRow("a worker's connection") << true;
        QTest::newRow("the GUI thread's connection") << false;
    }
    void theLogGoesIntoTheFileBesideTheCommits()
    {
        QFETCH(bool, onWorker);
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE IF NOT EXISTS bulk (data BLOB)")));
        std::optional<WalCheckpoints::Held> held(std::in_place);
        // No free pages for the rows to take: what they add shows in the file's size.
        QVERIFY(TestDatabase::exec(QStringLiteral("VACUUM")));
        QVERIFY(TestDatabase::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        const qint64 before = QFileInfo(m_db->pointPath()).size();
        constexpr int kCommits = 6;
        constexpr int kBytes = 1 << 20;
        {
            const auto write = [] {
                QSqlDatabase db = ThreadStorage::instance()->database();
                for (int i = 0; i < kCommits; ++i) {
                    QSqlQuery query(db);
                    if (!query.exec(QStringLiteral("INSERT INTO bulk (data) VALUES (randomblob(%1))").arg(kBytes)))
                        return false;
                }
                return true;
            };
            bool written = false;
            if (onWorker) {
                QThread *worker = QThread::create([&] { written = write(); });
                worker->start();
                QVERIFY(worker->wait(30000));
                delete worker;
            } else {
                written = write();
            }
            QVERIFY(written);
            QVERIFY2(QFileInfo(m_db->pointPath()).size() < before + kBytes,
                     qPrintable(QString::number(QFileInfo(m_db->pointPath()).size() - before)));
        }
        held.reset();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(m_db->pointPath()).size() >= before + (kCommits - 1) * kBytes, 30000);
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM bulk")));
    }

    void networkManagers()
    {
        QNetworkAccessManager *gui1 = ThreadStorage::instance()->qnam();
        QNetworkAccessManager *gui2 = ThreadStorage::instance()->qnam();
        QVERIFY(gui1 != gui2);
        QVERIFY(!ThreadStorage::instance()->hasQnam());
        delete gui1;
        delete gui2;

        QPointer<QNetworkAccessManager> kept;
        const bool same = onNewThread([&] {
            QNetworkAccessManager *a = ThreadStorage::instance()->qnam();
            kept = a;
            return a == ThreadStorage::instance()->qnam() && ThreadStorage::instance()->hasQnam()
                && a->thread() == QThread::currentThread();
        });
        QVERIFY(same);
        // Deleted with its thread.
        QVERIFY(kept.isNull());
    }
};

QTEST_GUILESS_MAIN(TestThreadStorage)
#include "tst_threadstorage.moc"
