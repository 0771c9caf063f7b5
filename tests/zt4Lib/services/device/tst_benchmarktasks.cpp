#include "core/exceptions/DBException.h"
#include "services/device/entities/CalculateScores.h"
#include "services/device/entities/CalculationTask.h"
#include "services/device/entities/DatabaseTask.h"
#include "services/device/entities/ListTask.h"
#include "services/device/entities/TaskFactory.h"
#include "services/device/entities/UnknownTask.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// A direct look into the benchmark file, closed again before the tasks run.
qlonglong scalar(const QString &sql)
{
    qlonglong value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(DatabaseTask::path());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                value = query.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return value;
}

} // namespace

// The work units of the terminal benchmark, on the test's own local data folder.
class TestBenchmarkTasks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        DatabaseTask::clear();
    }

    void factory_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("taskName");
        QTest::newRow("database") << "database" << "DatabaseTask" << "database";
        QTest::newRow("calculation") << "calculation" << "CalculationTask" << "calculation";
        QTest::newRow("list") << "list" << "ListTask" << "list";
        QTest::newRow("unknown") << "unknown" << "UnknownTask" << "unknown";
        QTest::newRow("wrong case") << "Database" << "UnknownTask" << "unknown";
        QTest::newRow("empty") << "" << "UnknownTask" << "unknown";
    }
    void factory()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, taskName);
        std::unique_ptr<ITask> task(TaskFactory::create(name));
        QCOMPARE(QString::fromLatin1(task->metaObject()->className()), className);
        QVERIFY(!task->parent());
        QCOMPARE(task->taskName(), taskName);
    }

    // The unknown task does nothing; run through the meta-object without an
    // argument is run for thread 0.
    void unknownTaskThroughMetaObject()
    {
        std::unique_ptr<ITask> task(TaskFactory::create(QStringLiteral("nothing")));
        TaskResult result;
        QVERIFY(QMetaObject::invokeMethod(task.get(), "run", Q_RETURN_ARG(TaskResult, result)));
        QCOMPARE(result.taskName, QStringLiteral("unknown"));
        QCOMPARE(result.message, QStringLiteral("Неизвестная таска"));
        QCOMPARE(result.value, 0);

        CalculationTask calculation;
        QVERIFY(QMetaObject::invokeMethod(&calculation, "run", Q_RETURN_ARG(TaskResult, result)));
        QVERIFY(result.message.startsWith(QStringLiteral("Расчет окончен с апроксимацией = 0 (")));
    }

    // The same estimate on every run and thread; the thread number goes first.
    void calculation()
    {
        CalculationTask task;
        const TaskResult first = task.run(0);
        const TaskResult third = task.run(3);
        static const QRegularExpression form(
            QStringLiteral("^Расчет окончен с апроксимацией = (\\d+) \\((3\\.\\d{6}) для 1000000 точек\\)$"));
        const auto a = form.match(first.message), b = form.match(third.message);
        QVERIFY2(a.hasMatch(), qPrintable(first.message));
        QVERIFY2(b.hasMatch(), qPrintable(third.message));
        QCOMPARE(a.captured(1), QStringLiteral("0"));
        QCOMPARE(b.captured(1), QStringLiteral("3"));
        QCOMPARE(a.captured(2), b.captured(2));
        QVERIFY(qAbs(a.captured(2).toDouble() - 3.14159) < 0.01);
        QCOMPARE(first.taskName, QStringLiteral("calculation"));
        QVERIFY(first.value >= 0);
    }

    void list()
    {
        ListTask task;
        const TaskResult result = task.run(2);
        static const QRegularExpression form(
            QStringLiteral("^Тест списка окончен: Заполнено 100000 элементов, Найден ID=50000 \\(найден\\), "
                           "Обновлено, Удалено 10000 элементов. Время: (\\d+) мс$"));
        const auto match = form.match(result.message);
        QVERIFY2(match.hasMatch(), qPrintable(result.message));
        QCOMPARE(match.captured(1).toLongLong(), result.value);
        QCOMPARE(result.taskName, QStringLiteral("list"));
    }

    void scores_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("score");
        QTest::newRow("37 ms, 1 thread") << 37 << 1 << 27;
        QTest::newRow("120 ms, 8 threads") << 120 << 8 << 64;
        QTest::newRow("1000 ms, 8 threads") << 1000 << 8 << 8;
        QTest::newRow("1001 ms, 4 threads") << 1001 << 4 << 0;
        QTest::newRow("1 ms") << 1 << 2 << 2000;
        // Quicker than the clock: taken as 1 ms instead of dividing by zero.
        QTest::newRow("0 ms") << 0 << 2 << 2000;
    }
    void scores()
    {
        QFETCH(int, ms);
        QFETCH(int, threads);
        QFETCH(int, score);
        QCOMPARE(CalculateScores::calculateScore(ms, threads), score);
    }

    // The file and its table are made once; a second preparation keeps the table's rows.
    void preparation()
    {
        QVERIFY(!QFile::exists(DatabaseTask::path()));
        DatabaseTask::clear();
        DatabaseTask::init();
        QVERIFY(QFile::exists(DatabaseTask::path()));
        QVERIFY(QSqlDatabase::contains(QStringLiteral("init_connection")));
        QVERIFY(!QSqlDatabase::database(QStringLiteral("init_connection"), false).isOpen());
        QCOMPARE(scalar("INSERT INTO test_table (name, value, thread_id) VALUES ('kept', 1, 9) RETURNING 1"), 1);
        DatabaseTask::init();
        QCOMPARE(scalar("SELECT COUNT(*) FROM test_table"), 1);
        DatabaseTask::clear();
        QVERIFY(!QFile::exists(DatabaseTask::path()));
    }

    // Two threads insert at once; each counts and deletes only its own rows.
    void databaseRunsKeepOtherThreadsRows()
    {
        DatabaseTask::init();
        QCOMPARE(scalar("INSERT INTO test_table (name, value, thread_id) VALUES ('other', 1, 7) RETURNING 1"), 1);
        auto run = [](int thread) {
            DatabaseTask task;
            return task.run(thread);
        };
        QFuture<TaskResult> zero = QtConcurrent::run(run, 0);
        QFuture<TaskResult> one = QtConcurrent::run(run, 1);
        const TaskResult a = zero.result(), b = one.result();
        for (const TaskResult &result : {a, b}) {
            QCOMPARE(result.taskName, QStringLiteral("database"));
            QVERIFY(result.value >= 1);
        }
        QCOMPARE(a.message, QStringLiteral("Поток 0 вставил %1 записей за 50 мс").arg(a.value));
        QCOMPARE(b.message, QStringLiteral("Поток 1 вставил %1 записей за 50 мс").arg(b.value));
        QCOMPARE(scalar("SELECT COUNT(*) FROM test_table"), 1);
        QCOMPARE(scalar("SELECT thread_id FROM test_table"), 7);
    }

    // A file that is no database: the preparation only logs, the run fails
    // with the driver's text and drops its connection.
    void databaseRunOnAForeignFile()
    {
        QFile file(DatabaseTask::path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        DatabaseTask::init();
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("init_connection")));
        DatabaseTask task;
        QString description;
        try {
            task.run(4);
        } catch (const DBException &e) {
            description = e.description();
        }
        QVERIFY2(description.contains(QStringLiteral("not a database")), qPrintable(description));
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("connection_4")));
        DatabaseTask::clear();
        QVERIFY(!QFile::exists(DatabaseTask::path()));
    }
};

QTEST_GUILESS_MAIN(TestBenchmarkTasks)
#include "tst_benchmarktasks.moc"
