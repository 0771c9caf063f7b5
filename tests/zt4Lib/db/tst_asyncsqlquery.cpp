#include "core/exceptions/DBException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "db/ThreadStorage.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

#include <QSqlQuery>
#include <QSemaphore>
#include <QSqlRecord>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

using TestSupport::LogCapture;
using TestSupport::TestDatabase;

namespace {

struct Item
{
    QString name;
    int qty = 0;
    void fromRow(const QSqlQuery &query)
    {
        name = query.value(QStringLiteral("name")).toString();
        qty = query.value(QStringLiteral("qty")).toInt();
    }
};

struct Failure
{
    bool failed = false;
    QString message;
    QString description;
};

// The failure a future ends with, after it finished.
template <typename T>
Failure failureOf(QFuture<T> future)
{
    Failure failure;
    try {
        future.waitForFinished();
    } catch (const AppException &e) {
        failure = Failure{true, e.message(), e.description()};
    }
    return failure;
}

// Runs the work on a pool thread. Waiting through the event loop, not result(),
// keeps the pool from handing a not yet started task to the waiting GUI thread.
template <typename F>
auto onPool(F work) -> std::invoke_result_t<F>
{
    auto future = QtConcurrent::run(std::move(work));
    TestSupport::waitFor(future);
    return future.result();
}

} // namespace

class TestAsyncSQLQuery : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE item (name TEXT NOT NULL, qty INTEGER)")));
        // No declared type: a value is stored as it is bound.
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE bound (source TEXT, v)")));
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE keyed (id INTEGER PRIMARY KEY, name TEXT)")));
        QVERIFY(TestDatabase::exec(QStringLiteral("CREATE TABLE entry (text TEXT)"), TestDatabase::logDb()));
    }

    void cleanupTestCase() { m_db.reset(); }

    void init() { QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM item"))); }

    void guiThreadRunsOnThePool()
    {
        QThread *gui = QThread::currentThread();
        // Holding the file keeps the pool's statement waiting, so the call surely returns first.
        QVERIFY(TestDatabase::exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QFuture<QSqlQuery> future = AsyncSQLQuery::exec(QStringLiteral("SELECT count(*) + ? FROM item"), {42});
        QVERIFY(!future.isFinished());
        QThread *ranOn = nullptr;
        bool poolHadConnection = false;
        QFuture<int> value = future.then([&](QSqlQuery query) {
            ranOn = QThread::currentThread();
            poolHadConnection = ThreadStorage::instance()->hasDatabase();
            return query.next() ? query.value(0).toInt() : -1;
        });
        // Released once the continuation is attached: attached to a finished
        // future, it would run here on the GUI thread.
        QVERIFY(TestDatabase::exec(QStringLiteral("COMMIT")));
        QVERIFY(TestSupport::waitFor(value));
        QCOMPARE(value.result(), 42);
        QVERIFY(ranOn && ranOn != gui);
        QVERIFY(poolHadConnection);
        // The GUI thread made no connection of its own for it.
        QVERIFY(!ThreadStorage::instance()->hasDatabase());
    }

    void workerRunsInline()
    {
        struct Seen
        {
            bool finishedAtReturn = false;
            bool continuationInline = false;
            int count = -1;
        };
        const Seen seen = onPool([] {
            Seen s;
            QFuture<QSqlQuery> insert = AsyncSQLQuery::exec(QStringLiteral("INSERT INTO item (name, qty) VALUES (?, ?)"),
                                                            {QStringLiteral("tea"), 2});
            s.finishedAtReturn = insert.isFinished();
            QThread *self = QThread::currentThread();
            QFuture<void> after = insert.then([&](QSqlQuery) { s.continuationInline = QThread::currentThread() == self; });
            s.continuationInline = s.continuationInline && after.isFinished();
            QSqlQuery count = AsyncSQLQuery::exec(QStringLiteral("SELECT count(*) FROM item")).result();
            s.count = count.next() ? count.value(0).toInt() : -1;
            return s;
        });
        QVERIFY(seen.finishedAtReturn);
        QVERIFY(seen.continuationInline);
        QCOMPARE(seen.count, 1);
    }

    void failuresCarryTheDriverText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("driverText");
        QTest::newRow("syntax") << "SELEC 1" << QVariantList() << "Синтаксическая ошибка SQL" << "syntax error";
        QTest::newRow("no table") << "SELECT * FROM missing" << QVariantList() << "Синтаксическая ошибка SQL"
                                  << "no such table";
        QTest::newRow("not null") << "INSERT INTO item (name) VALUES (?)" << QVariantList{QVariant(QMetaType::fromType<QString>())}
                                  << "Ошибка подключения к базе данных" << "NOT NULL constraint failed";
    }
    void failuresCarryTheDriverText()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QFETCH(QString, message);
        QFETCH(QString, driverText);

        // From the GUI thread, through a failure handler.
        Failure gui;
        QFuture<void> handled = AsyncSQLQuery::exec(sql, values)
                                    .then([](QSqlQuery) {})
                                    .onFailed([&](const AppException &e) {
                                        gui = Failure{true, e.message(), e.description()};
                                    });
        QVERIFY(TestSupport::waitFor(handled));
        QVERIFY(gui.failed);
        QCOMPARE(gui.message, message);
        QVERIFY2(gui.description.contains(driverText), qPrintable(gui.description));

        // From a worker: a finished future holding the exception, nothing thrown at the call.
        const Failure worker = onPool([&] {
            QFuture<QSqlQuery> future = AsyncSQLQuery::exec(sql, values);
            return future.isFinished() ? failureOf(future) : Failure{};
        });
        QVERIFY(worker.failed);
        QCOMPARE(worker.message, message);
        QVERIFY(worker.description.contains(driverText));
    }

    void awkwardTextIsBoundUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << QStringLiteral("Д'Артаньян");
        QTest::newRow("quotes") << QStringLiteral("\"двойные\" и `обратные`");
        QTest::newRow("statement") << QStringLiteral("x'); DROP TABLE item; --");
        QTest::newRow("placeholder") << QStringLiteral("?, :name, %1");
    }
    void awkwardTextIsBoundUnchanged()
    {
        QFETCH(QString, text);
        QFuture<QString> read = AsyncSQLQuery::exec(QStringLiteral("INSERT INTO item (name, qty) VALUES (?, ?)"), {text, 1})
                                    .then([](QSqlQuery) {
                                        return AsyncSQLQuery::exec(QStringLiteral("SELECT name FROM item")).result();
                                    })
                                    .then([](QSqlQuery query) { return query.next() ? query.value(0).toString() : QString(); });
        QVERIFY(TestSupport::waitFor(read));
        QCOMPARE(read.result(), text);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'item'")), 1LL);
    }

    void logExecUsesTheLogConnection()
    {
        QString guiPathConnection;
        // Holding the log file keeps the pool's statement waiting until the
        // continuation is attached, so that it runs on the pool thread.
        QVERIFY(TestDatabase::exec(QStringLiteral("BEGIN EXCLUSIVE"), TestDatabase::logDb()));
        QFuture<void> fromGui = AsyncSQLQuery::logExec(QStringLiteral("INSERT INTO entry (text) VALUES (?)"), {"gui"})
                                    .then([&](QSqlQuery) {
                                        guiPathConnection = ThreadStorage::instance()->logDatabase().connectionName();
                                    });
        QVERIFY(TestDatabase::exec(QStringLiteral("COMMIT"), TestDatabase::logDb()));
        QVERIFY(TestSupport::waitFor(fromGui));
        QVERIFY(guiPathConnection.startsWith(QLatin1String("log-")));
        QVERIFY(guiPathConnection != ThreadStorage::logConnectionName());

        const bool worker = onPool([] {
            QFuture<QSqlQuery> f = AsyncSQLQuery::logExec(QStringLiteral("INSERT INTO entry (text) VALUES (?)"), {"worker"});
            return f.isFinished() && ThreadStorage::instance()->hasLogDatabase();
        });
        QVERIFY(worker);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM entry"), TestDatabase::logDb()), 2LL);
    }

    // The reader sees the query on the thread that ran it and hands on plain
    // values: on a pool thread for a GUI-thread call, inline for a worker's.
    void rowsAreReadWhereTheQueryRan_data()
    {
        QTest::addColumn<bool>("fromGui");
        QTest::newRow("GUI thread") << true;
        QTest::newRow("worker") << false;
    }
    void rowsAreReadWhereTheQueryRan()
    {
        QFETCH(bool, fromGui);
        QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO item (name, qty) VALUES ('b', 2), ('a', 1), ('c', 3)")));
        const QString sql = QStringLiteral("SELECT name, qty FROM item WHERE qty >= ? ORDER BY name");

        struct Seen
        {
            QThread *caller = nullptr;
            QThread *reader = nullptr;
            bool finishedAtReturn = false;
            QStringList names;
            QList<int> quantities;
        };
        const auto readBoth = [sql](Seen *seen) {
            seen->caller = QThread::currentThread();
            QFuture<QStringList> names = AsyncSQLQuery::read(sql, {2}, [seen](QSqlQuery &query) {
                seen->reader = QThread::currentThread();
                QStringList list;
                while (query.next())
                    list << query.value(0).toString();
                return list;
            });
            QFuture<QList<Item>> items = AsyncSQLQuery::select<Item>(sql, {1});
            seen->finishedAtReturn = names.isFinished() && items.isFinished();
            return std::make_pair(names, items);
        };

        Seen seen;
        if (fromGui) {
            // Holding the file keeps the pool's statements waiting, so the calls surely return first.
            QVERIFY(TestDatabase::exec(QStringLiteral("BEGIN EXCLUSIVE")));
            auto [names, items] = readBoth(&seen);
            QVERIFY(TestDatabase::exec(QStringLiteral("COMMIT")));
            QVERIFY(TestSupport::waitFor(names));
            QVERIFY(TestSupport::waitFor(items));
            seen.names = names.result();
            for (const Item &item : items.result())
                seen.quantities << item.qty;
            QVERIFY(!seen.finishedAtReturn);
            QVERIFY(seen.reader && seen.reader != seen.caller);
        } else {
            seen = onPool([&] {
                Seen s;
                auto [names, items] = readBoth(&s);
                s.names = names.result();
                for (const Item &item : items.result())
                    s.quantities << item.qty;
                return s;
            });
            QVERIFY(seen.finishedAtReturn);
            QCOMPARE(seen.reader, seen.caller);
        }
        QCOMPARE(seen.names, (QStringList{"b", "c"}));
        QCOMPARE(seen.quantities, (QList<int>{1, 2, 3}));
    }

    // What the GUI thread is handed: the value on its own thread, nothing for
    // an object that is gone, and a failure unchanged; the answer ends there
    // too, so what follows it (the next reload) runs on the GUI thread.
    void resultsAreHandedToTheGuiThread_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("value from the pool") << "pool";
        QTest::newRow("object gone") << "gone";
        QTest::newRow("failed query") << "failed";
    }
    void resultsAreHandedToTheGuiThread()
    {
        QFETCH(QString, source);
        QThread *gui = QThread::currentThread();
        auto object = std::make_unique<QObject>();
        QThread *appliedOn = nullptr;
        int applied = -1;
        const auto apply = [&](QObject *, int value) {
            appliedOn = QThread::currentThread();
            applied = value;
        };

        VoidFuture done;
        if (source == QLatin1String("pool")) {
            done = AsyncSQLQuery::applyOnGuiThread(object.get(), QtConcurrent::run([] { return 7; }), apply);
        } else if (source == QLatin1String("gone")) {
            QPromise<int> later;
            later.start();
            done = AsyncSQLQuery::applyOnGuiThread(object.get(), later.future(), apply);
            object.reset();
            later.addResult(7);
            later.finish();
        } else {
            QFuture<int> count = AsyncSQLQuery::read(QStringLiteral("SELECT count(*) FROM missing"), {},
                                                     [](QSqlQuery &query) { return query.next() ? 1 : 0; });
            done = AsyncSQLQuery::applyOnGuiThread(object.get(), count, apply);
        }
        QThread *endedOn = nullptr;
        const VoidFuture followed = done.then([&endedOn](VoidFuture) { endedOn = QThread::currentThread(); });
        QVERIFY(TestSupport::waitFor(done));
        if (source != QLatin1String("gone")) {
            QVERIFY(TestSupport::waitFor(followed));
            QCOMPARE(endedOn, gui);
        }

        if (source == QLatin1String("pool")) {
            QVERIFY(!failureOf(done).failed);
            QCOMPARE(applied, 7);
            QCOMPARE(appliedOn, gui);
        } else if (source == QLatin1String("gone")) {
            QVERIFY(done.isCanceled());
            QCOMPARE(applied, -1);
        } else {
            const Failure failure = failureOf(done);
            QVERIFY(failure.failed);
            QVERIFY2(failure.description.contains(QLatin1String("no such table")), qPrintable(failure.description));
            QCOMPARE(applied, -1);
        }
    }

    // One critical line under the caller's file, the message and description
    // each quoted and followed by a blank; the failure goes on unchanged.
    void failuresAreLoggedOnceAndPassedOn()
    {
        LogCapture log;
        VoidFuture failing = AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(QStringLiteral("DELETE FROM missing")),
                                                       "Caller.cpp", "purge", 12);
        VoidFuture passing = AsyncSQLQuery::logAndPass(AsyncSQLQuery::run(QStringLiteral("DELETE FROM item")),
                                                       "Caller.cpp", "purge", 13);
        QVERIFY(TestSupport::waitFor(failing));
        QVERIFY(TestSupport::waitFor(passing));

        const Failure failure = failureOf(failing);
        QVERIFY(failure.failed);
        QVERIFY(!failureOf(passing).failed);
        const QList<LogCapture::Line> critical = log.lines(Logger::Critical);
        QCOMPARE(critical.size(), 1);
        QCOMPARE(critical.first().file, QByteArray("Caller.cpp"));
        QCOMPARE(critical.first().text, QStringLiteral("\"%1\" \"%2\" ").arg(failure.message, failure.description));
    }

    // An answer that never came stays cancelled past the log: the steps after it (a reload's
    // follow-up reading its model) do not run, as they did for a terminal's last reload, whose
    // queued answer the application dropped after the core had gone.
    void cancelledAnswersStayCancelled_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("answer for an object gone") << false;
        QTest::newRow("queued answer dropped unrun") << true;
    }
    void cancelledAnswersStayCancelled()
    {
        QFETCH(bool, dropped);
        LogCapture log;
        VoidFuture answer;
        if (dropped) {
            // As a job the application drops: its promise goes unfinished.
            auto unrun = std::make_unique<QPromise<void>>();
            unrun->start();
            answer = unrun->future();
            unrun.reset();
        } else {
            QPromise<int> later;
            later.start();
            auto object = std::make_unique<QObject>();
            answer = AsyncSQLQuery::applyOnGuiThread(object.get(), later.future(), [](QObject *, int) {});
            object.reset();
            later.addResult(7);
            later.finish();
        }
        bool followed = false;
        VoidFuture logged = AsyncSQLQuery::logAndPass(answer, "Caller.cpp", "update", 14);
        const VoidFuture after = logged.then([&followed] { followed = true; });
        QVERIFY(TestSupport::waitFor(after));
        QVERIFY(!followed);
        QVERIFY(logged.isCanceled());
        QVERIFY(log.lines(Logger::Critical).isEmpty());
    }

    // On the calling thread, the GUI thread included: no pool, no future, the failure thrown.
    void execHereRunsOnTheCallingThread()
    {
        QSqlQuery inserted = AsyncSQLQuery::execHere(QStringLiteral("INSERT INTO item (name, qty) VALUES (?, ?)"),
                                                     {QStringLiteral("here"), 5});
        QCOMPARE(inserted.numRowsAffected(), 1);
        QCOMPARE(AsyncSQLQuery::selectHere<Item>(QStringLiteral("SELECT * FROM item")).value(0).qty, 5);
        // The GUI thread's own (default) connection did it.
        QVERIFY(!ThreadStorage::instance()->hasDatabase());
        QVERIFY_THROWS_EXCEPTION(DBException, AsyncSQLQuery::execHere(QStringLiteral("SELECT * FROM missing")));
    }

    void aReadInHandNeverLocksTheWriteAfterIt_data()
    {
        QTest::addColumn<bool>("stillWriting");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("another connection committed meanwhile") << false << false;
        QTest::newRow("another connection is writing") << true << false;
        QTest::newRow("a transaction after another one committed") << false << true;
        QTest::newRow("a transaction while another one writes") << true << true;
    }

    // A thread reads a row, keeps the query, and writes: the answered query
    // holds no read snapshot of its connection, so the write waits its turn
    // like any other instead of failing at once as "database is locked".
    void aReadInHandNeverLocksTheWriteAfterIt()
    {
        QFETCH(bool, stillWriting);
        QFETCH(bool, inTransaction);
        const QString insert = QStringLiteral("INSERT INTO item (name, qty) VALUES (?, ?)");
        QVERIFY(TestDatabase::exec(QStringLiteral("INSERT INTO item (name, qty) VALUES ('first', 1), ('second', 2)")));
        QSemaphore read;
        QSemaphore written;
        QString failure;
        QStringList names;
        QThread *reader = QThread::create([&] {
            try {
                QSqlQuery head = AsyncSQLQuery::execHere(QStringLiteral("SELECT name FROM item ORDER BY qty"));
                if (head.next())
                    names << head.value(0).toString();
                read.release();
                written.acquire();
                const QVariantList values{QStringLiteral("reader"), 4};
                if (inTransaction) {
                    SqlTransaction transaction;
                    AsyncSQLQuery::execTransactionHere({{insert, values, 0, 1, 2}});
                    transaction.commit();
                } else {
                    AsyncSQLQuery::execHere(insert, values);
                }
                while (head.next())
                    names << head.value(0).toString();
            } catch (const AppException &e) {
                failure = e.description();
            }
        });
        QThread *writer = QThread::create([&] {
            read.acquire();
            QSqlQuery query(ThreadStorage::instance()->database());
            query.exec(QStringLiteral("BEGIN IMMEDIATE"));
            query.exec(QStringLiteral("INSERT INTO item (name, qty) VALUES ('writer', 3)"));
            if (!stillWriting)
                query.exec(QStringLiteral("COMMIT"));
            written.release();
            if (stillWriting) {
                // The write itself takes that long.
                QThread::msleep(100);
                query.exec(QStringLiteral("COMMIT"));
            }
        });
        reader->start();
        writer->start();
        QVERIFY(reader->wait(30000));
        QVERIFY(writer->wait(30000));
        delete reader;
        delete writer;
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The rows as they stood when the read ran.
        QCOMPARE(names, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM item WHERE name IN ('writer', 'reader')")), 2);
    }

    void transactionIsAllOrNothing()
    {
        const QString insert = QStringLiteral("INSERT INTO item (name, qty) VALUES (?, ?)");
        const QVariantList values{"a", 1, "b", 2, "c", 3, QVariant(QMetaType::fromType<QString>()), 4};
        // Two statements over one shared list: rows a, b, then c and a NULL name.
        const QList<AsyncSQLQuery::Statement> failing{{insert, values, 0, 2, 2}, {insert, values, 4, 2, 2}};
        const Failure failure = failureOf(AsyncSQLQuery::execTransaction(failing));
        QVERIFY(failure.failed);
        QVERIFY(failure.description.contains(QLatin1String("NOT NULL")));
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM item")), 0LL);

        const QList<AsyncSQLQuery::Statement> passing{{insert, values, 0, 2, 2}, {insert, values, 4, 1, 2}};
        QVERIFY(!failureOf(AsyncSQLQuery::execTransaction(passing)).failed);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT sum(qty) FROM item")), 6LL);

        // Inside a transaction the worker already holds, it joins it and leaves the end to the worker.
        const qlonglong seenInside = onPool([&] {
            QSqlDatabase db = ThreadStorage::instance()->database();
            QSqlQuery(db).exec(QStringLiteral("BEGIN"));
            failureOf(AsyncSQLQuery::execTransaction({{insert, {"d", 10}, 0, 1, 2}}));
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            QSqlQuery count(db);
            count.exec(QStringLiteral("SELECT count(*) FROM item WHERE name = 'd'"));
            return count.next() ? count.value(0).toLongLong() : -1;
        });
        QCOMPARE(seenInside, 0LL);
    }

    // A run of statements binds its values as a single statement does (the
    // Qt driver): the same type and the same value reach the table.
    void statementRunsBindAsTheDriver_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int") << QVariant(-42);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("uint") << QVariant(4000000000u);
        QTest::newRow("long long") << QVariant(qlonglong(1) << 40);
        QTest::newRow("double") << QVariant(12.5);
        QTest::newRow("text") << QVariant(QStringLiteral("Борщ 'домашний'"));
        QTest::newRow("literal text") << QVariant(QStringLiteral("created"));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("null of a type") << QVariant(QMetaType::fromType<qlonglong>());
        QTest::newRow("no value") << QVariant();
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\x00\x02", 3));
        QTest::newRow("time and date") << QVariant(QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 250), Qt::UTC));
        QTest::newRow("time") << QVariant(QTime(7, 5, 3, 9));
        QTest::newRow("date") << QVariant(QDate(2024, 3, 1));
    }
    void statementRunsBindAsTheDriver()
    {
        QFETCH(QVariant, value);
        QVERIFY(TestDatabase::exec(QStringLiteral("DELETE FROM bound")));
        const QString insert = QStringLiteral("INSERT INTO bound (source, v) VALUES (?, ?)");
        QVERIFY(!failureOf(AsyncSQLQuery::exec(insert, {QStringLiteral("single"), value})).failed);
        const QVariantList values{QStringLiteral("run"), value, QStringLiteral("run"), value};
        QVERIFY(!failureOf(AsyncSQLQuery::execTransaction({{insert, values, 0, 2, 2}})).failed);
        // Read back as SQLite holds them.
        const QList<QStringList> rows = onPool([] {
            QList<QStringList> read;
            QSqlQuery query = AsyncSQLQuery::execHere(
                QStringLiteral("SELECT source, typeof(v), quote(v) FROM bound ORDER BY rowid"));
            while (query.next())
                read << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
            return read;
        });
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).mid(1), rows.at(0).mid(1));
        QCOMPARE(rows.at(2).mid(1), rows.at(0).mid(1));
    }

    // A run of statements fails with the words a single statement fails with.
    void statementRunsFailAsTheDriver_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("not null") << "INSERT INTO item (name, qty) VALUES (?, ?)"
                                  << QVariantList{QVariant(QMetaType::fromType<QString>()), 1};
        QTest::newRow("syntax") << "INSRT INTO item (name, qty) VALUES (?, ?)" << QVariantList{"a", 1};
        QTest::newRow("no table") << "INSERT INTO missing (name, qty) VALUES (?, ?)" << QVariantList{"a", 1};
        QTest::newRow("mismatch") << "INSERT INTO keyed (id, name) VALUES (?, ?)" << QVariantList{"x", "a"};
    }
    void statementRunsFailAsTheDriver()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        const Failure single = failureOf(AsyncSQLQuery::exec(sql, values));
        const Failure run = failureOf(AsyncSQLQuery::execTransaction({{sql, values, 0, 1, values.size()}}));
        QVERIFY(single.failed);
        QVERIFY(run.failed);
        QCOMPARE(run.message, single.message);
        QCOMPARE(run.description, single.description);
        QCOMPARE(TestDatabase::scalar(QStringLiteral("SELECT count(*) FROM item")), 0LL);
    }
};

QTEST_GUILESS_MAIN(TestAsyncSQLQuery)
#include "tst_asyncsqlquery.moc"
