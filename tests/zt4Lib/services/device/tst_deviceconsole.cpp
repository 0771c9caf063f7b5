#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "repositories/SyncRepo.h"
#include "services/device/DeviceService.h"
#include "services/logs/LogWriter.h"
#include "services/useraccess/UserAccessService.h"
#include "support/MigratedPointDatabase.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QTest>

using TestSupport::MigratedPointDatabase;

namespace {

const QStringList kPrinterColumns{"uuid", "terminal_user_id", "type", "name", "data", "created_at", "updated_at", "deleted_at"};

QStringList names(const QJsonArray &array)
{
    QStringList list;
    for (const QJsonValue &value : array)
        list << value.toString();
    return list;
}

QList<QStringList> cells(const DBTableViewModel *model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->data(model->index(row, column)).toString();
        rows << cells;
    }
    return rows;
}

template <typename T>
bool finish(const QFuture<T> &future)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, 30000);
}

} // namespace

// The table viewers and the SQL console over a real migrated point.db and a
// real logs.db in a temporary home.
class TestDeviceConsole : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<LogWriter> m_logs;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<UserAccessService> m_access;
    std::unique_ptr<DeviceService> m_service;

    QStringList tablesOf(const QSqlDatabase &db) const
    {
        QStringList list;
        QSqlQuery query(db);
        query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'"));
        while (query.next())
            list << query.value(0).toString();
        return list;
    }

    // The terminal's own insert, once the console holds the write lock or is done.
    bool insertBeside(const QFuture<void> &typed)
    {
        bool seen = false;
        {
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
            probe.setDatabaseName(m_db->db().databaseName());
            probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            // Each look lets the lock go at once, so that the probe itself never holds the console up.
            const auto held = [&probe] {
                QSqlQuery look(probe);
                if (!look.exec(QStringLiteral("BEGIN IMMEDIATE")))
                    return true;
                look.exec(QStringLiteral("ROLLBACK"));
                return false;
            };
            seen = probe.open() && QTest::qWaitFor([&] { return typed.isFinished() || held(); }, 30000);
            probe.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("probe"));
        return seen && m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('during', 'pos', 'Кухня')");
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_logs = std::make_unique<LogWriter>();
        m_logs->start();
        m_env = std::make_unique<AppEnv>();
        m_access = std::make_unique<UserAccessService>(m_env.get());
        // The console answers only behind the service menu's accepted code.
        m_access->setServiceMenuOpen(true);
        m_service = std::make_unique<DeviceService>();
        m_service->setUserAccess(m_access.get());
    }

    void cleanup()
    {
        QThreadPool::globalInstance()->waitForDone();
        m_service.reset();
        m_access.reset();
        m_env.reset();
        m_logs.reset();
        m_db.reset();
    }

    // Both databases' tables, the point database first, each with one signal.
    void listsTables()
    {
        QSignalSpy tables(m_service.get(), &DeviceService::tableNamesChanged);
        QSignalSpy logTables(m_service.get(), &DeviceService::logsDBColumnsChanged);
        m_service->run();
        QVERIFY(m_service->tableNames().isEmpty());
        QTRY_COMPARE(logTables.size(), 1);
        QCOMPARE(tables.size(), 1);
        QCOMPARE(names(m_service->tableNames()), tablesOf(m_db->db()));
        QVERIFY(names(m_service->tableNames()).contains("printer"));
        const QStringList logs = names(m_service->logsDBColumns());
        QCOMPARE(logs, tablesOf(QSqlDatabase::database(LogWriter::connectionName)));
        QVERIFY(logs.contains("logs"));
        QVERIFY(!logs.contains("printer"));
    }

    // A whole table as text, NULL and empty text alike shown as "NULL"; an
    // empty table still shows its columns; a table that cannot be read leaves
    // the viewer as it was.
    void tableViewer()
    {
        QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name, data, created_at) VALUES ('p1', 'pos', '', NULL, 5)"));
        DBTableViewModel *viewer = m_service->dbTableViewModel();
        QCOMPARE(m_service->property("dbTableViewModel").value<DBTableViewModel *>(), viewer);
        QCOMPARE(viewer->roleNames(), (QHash<int, QByteArray>{{Qt::DisplayRole, "display"}}));
        QSignalSpy header(viewer, &DBTableViewModel::columNamesChanged);
        QSignalSpy resets(viewer, &QAbstractItemModel::modelReset);

        QVERIFY(finish(viewer->update(QStringLiteral("printer"))));
        QCOMPARE(names(viewer->columNames()), kPrinterColumns);
        QCOMPARE(cells(viewer), (QList<QStringList>{{"p1", "NULL", "pos", "NULL", "NULL", "5", "NULL", "NULL"}}));
        QCOMPARE(header.size(), 1);
        QVERIFY(!viewer->data(viewer->index(0, 0), Qt::EditRole).isValid());

        QVERIFY(finish(viewer->update(QStringLiteral("scanner"))));
        QCOMPARE(viewer->rowCount(), 0);
        QCOMPARE(viewer->columnCount(), 8);
        QCOMPARE(names(viewer->columNames()).first(), QStringLiteral("uuid"));
        QCOMPARE(resets.size(), 2);

        QVERIFY(finish(viewer->update(QStringLiteral("no_such_table"))));
        QCOMPARE(viewer->columnCount(), 8);
        QCOMPARE(resets.size(), 2);

        viewer->clear();
        QCOMPARE(viewer->columnCount(), 0);
        QVERIFY(viewer->columNames().isEmpty());
        QCOMPARE(resets.size(), 3);
    }

    // Any listed table opens, whatever quotes its name holds.
    void quotedTableNames_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("single quote") << "it's";
        QTest::newRow("double quote") << "say \"hi\"";
        QTest::newRow("blank") << "two words";
    }
    void quotedTableNames()
    {
        QFETCH(QString, table);
        const QString quoted = DBTableViewModel::quotedName(table);
        QVERIFY(m_db->exec(QStringLiteral("CREATE TABLE %1 (a TEXT)").arg(quoted)));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO %1 (a) VALUES ('x')").arg(quoted)));
        DBTableViewModel *viewer = m_service->dbTableViewModel();
        QVERIFY(finish(viewer->update(table)));
        QCOMPARE(cells(viewer), (QList<QStringList>{{"x"}}));
    }

    // The log viewer reads the log database: its tables open there, the point
    // database's do not.
    void logViewer()
    {
        QVERIFY(QSqlQuery(QSqlDatabase::database(LogWriter::connectionName))
                    .exec("INSERT INTO logs (timestamp, level, message, file, line, function, is_sync) "
                          "VALUES (1, 2, 'записано', NULL, 3, 'f', 0)"));
        DBTableViewModel *viewer = m_service->logsTableViewModel();
        QVERIFY(finish(viewer->update(QStringLiteral("logs"), true)));
        QVERIFY(names(viewer->columNames()).contains("message"));
        const int message = int(names(viewer->columNames()).indexOf("message"));
        QCOMPARE(viewer->rowCount(), 1);
        QCOMPARE(viewer->data(viewer->index(0, message)).toString(), QStringLiteral("записано"));

        QVERIFY(finish(viewer->update(QStringLiteral("printer"), true)));
        QCOMPARE(viewer->rowCount(), 1);
        QVERIFY(!names(viewer->columNames()).contains("uuid"));
    }

    // Typed statements: every outcome sets the status and announces it once;
    // a statement without rows shows its own (empty) result, a failure the
    // driver's text and no result.
    void console_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("select") << "SELECT uuid, name FROM printer" << true << QStringList{"uuid", "name"}
                                << QList<QStringList>{{"p1", "Бар"}};
        QTest::newRow("NULL and empty text") << "SELECT NULL AS a, '' AS b, 0 AS c" << true << QStringList{"a", "b", "c"}
                                             << QList<QStringList>{{"NULL", "NULL", "0"}};
        QTest::newRow("repeated column name") << "SELECT p.uuid AS id, p.name AS id FROM printer p" << true
                                              << QStringList{"id", "id"} << QList<QStringList>{{"p1", "Бар"}};
        QTest::newRow("no matching rows") << "SELECT uuid FROM printer WHERE 0" << true << QStringList{"uuid"}
                                          << QList<QStringList>{};
        QTest::newRow("update") << "UPDATE printer SET name = 'Кухня' WHERE uuid = 'none'" << true << QStringList{}
                                << QList<QStringList>{};
        QTest::newRow("syntax error") << "SELEC uuid FROM printer" << false << QStringList{} << QList<QStringList>{};
    }
    void console()
    {
        QFETCH(QString, sql);
        QFETCH(bool, success);
        QFETCH(QStringList, columns);
        QFETCH(QList<QStringList>, rows);
        QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('p1', 'pos', 'Бар')"));
        DBTableViewModel *result = m_service->sqlQueryResultViewModel();
        // An earlier result that must not linger.
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral("SELECT 1 AS x, 2 AS y, 3 AS z"))));
        QCOMPARE(result->columnCount(), 3);

        QSignalSpy status(m_service.get(), &DeviceService::isSqlQuerySuccessChanged);
        QSignalSpy error(m_service.get(), &DeviceService::sqlQueryErrorChanged);
        QVERIFY(finish(m_service->executeSqlQuery(sql)));
        QCOMPARE(status.size(), 1);
        QCOMPARE(error.size(), 1);
        QCOMPARE(m_service->isSqlQuerySuccess(), success);
        if (success) {
            QCOMPARE(m_service->sqlQueryError(), QString());
        } else {
            QVERIFY2(m_service->sqlQueryError().contains(QStringLiteral("syntax error")), qPrintable(m_service->sqlQueryError()));
            QVERIFY(m_service->sqlQueryError().endsWith(QLatin1Char(' ')));
        }
        QCOMPARE(names(result->columNames()), columns);
        QCOMPARE(result->columnCount(), int(columns.size()));
        QCOMPARE(cells(result), rows);
    }

    // The console runs what is typed, against the point database only.
    void changesTakeEffect()
    {
        QVERIFY(finish(m_service->executeSqlQuery(
            QStringLiteral("INSERT INTO printer (uuid, type, name) VALUES ('typed', 'pos', 'Из консоли')"))));
        QVERIFY(m_service->isSqlQuerySuccess());
        QCOMPARE(m_db->rows("SELECT name FROM printer WHERE uuid = 'typed'"), QStringList{"Из консоли"});
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM sync WHERE entity_uuid = 'typed'"), 0);
    }

    // The console's QML resets the status as it closes: each write announces itself.
    void statusWrites()
    {
        QSignalSpy status(m_service.get(), &DeviceService::isSqlQuerySuccessChanged);
        QSignalSpy error(m_service.get(), &DeviceService::sqlQueryErrorChanged);
        QVERIFY(m_service->setProperty("isSqlQuerySuccess", true));
        QVERIFY(m_service->setProperty("sqlQueryError", QString()));
        QVERIFY(m_service->setProperty("isSqlQuerySuccess", false));
        QCOMPARE(status.size(), 2);
        QCOMPARE(error.size(), 1);
        QVERIFY(!m_service->isSqlQuerySuccess());
    }

    // What reaches files beyond the database is refused before it runs, however it is written.
    void refusedStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("attach") << "ATTACH DATABASE '/tmp/copy.db' AS copy";
        QTest::newRow("attach in lower case after a comment") << "/* x */ -- y\n  attach '/tmp/copy.db' as c";
        QTest::newRow("detach") << "DETACH DATABASE main";
        QTest::newRow("vacuum into") << "VACUUM INTO '/tmp/copy.db'";
        QTest::newRow("vacuum of a schema into") << "vacuum\nmain\ninto '/tmp/copy.db'";
    }
    void refusedStatements()
    {
        QFETCH(QString, sql);
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.db"));
        QString typed = sql;
        typed.replace(QStringLiteral("/tmp/copy.db"), copy);
        QVERIFY(finish(m_service->executeSqlQuery(typed)));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryError(), QStringLiteral("ATTACH, DETACH и VACUUM INTO в консоли не выполняются"));
        QVERIFY(!QFileInfo::exists(copy));
        // A plain vacuum is the engineer's to run.
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral("VACUUM"))));
        QVERIFY(m_service->isSqlQuerySuccess());
    }

    // Only pragmas that read pass: one that sets (writable_schema above all) is refused
    // as ATTACH is, however it is written, and leaves the connection as it was.
    void pragmas_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("runs");
        QTest::newRow("writable schema set") << "PRAGMA writable_schema = 1" << false;
        QTest::newRow("set on a schema, lower case") << "pragma main.writable_schema=ON" << false;
        QTest::newRow("set under explain") << "EXPLAIN PRAGMA writable_schema = 1" << false;
        QTest::newRow("set after a comment") << "/* x */ PRAGMA\nwritable_schema\n=\n1" << false;
        QTest::newRow("set by a bracket") << "PRAGMA journal_mode(DELETE)" << false;
        QTest::newRow("one that acts bare") << "PRAGMA optimize" << false;
        QTest::newRow("an unknown one") << "PRAGMA no_such_pragma" << false;
        QTest::newRow("a setting read") << "PRAGMA user_version" << true;
        QTest::newRow("writable schema read") << "pragma writable_schema;" << true;
        QTest::newRow("a table described") << "PRAGMA main.table_info(printer)" << true;
        QTest::newRow("a check") << "-- c\npragma integrity_check" << true;
    }
    void pragmas()
    {
        QFETCH(QString, sql);
        QFETCH(bool, runs);
        QVERIFY(finish(m_service->executeSqlQuery(sql)));
        QCOMPARE(m_service->isSqlQuerySuccess(), runs);
        if (!runs)
            QCOMPARE(m_service->sqlQueryError(), QStringLiteral("В консоли выполняются только читающие PRAGMA"));
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral("PRAGMA writable_schema"))));
        QCOMPARE(cells(m_service->sqlQueryResultViewModel()), (QList<QStringList>{{"0"}}));
    }

    // A statement past its bound is stopped with a plain message; one that writes is
    // stopped before the terminal's own writes give up waiting for it (5 s), and they go through.
    void longStatementsInterrupted_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("writes");
        const QString endless = QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                               "SELECT max(x) FROM c)");
        QTest::newRow("a reading one") << QStringLiteral("SELECT %1 AS m").arg(endless) << false;
        QTest::newRow("a writing one")
            << QStringLiteral("UPDATE printer SET name = 'Из консоли' WHERE %1 > 0").arg(endless) << true;
    }
    void longStatementsInterrupted()
    {
        QFETCH(QString, sql);
        QFETCH(bool, writes);
        QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('p1', 'pos', 'Бар')"));
        // The bound of the other kind is out of reach: each statement meets its own.
        DeviceService::ConsoleBounds bounds;
        bounds.readMs = writes ? 60000 : 1500;
        bounds.writeMs = writes ? 1500 : 60000;
        m_service->setConsoleBounds(bounds);
        QFuture<void> typed = m_service->executeSqlQuery(sql);
        if (writes) {
            // Once the console holds the write lock, a write of the terminal waits its 5 s at most.
            QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
            probe.setDatabaseName(m_db->db().databaseName());
            probe.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(probe.open());
            QTRY_VERIFY_WITH_TIMEOUT(!QSqlQuery(probe).exec(QStringLiteral("BEGIN IMMEDIATE")), 30000);
            probe.close();
            probe = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("probe"));
            QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('during', 'pos', 'Кухня')"));
        }
        QVERIFY(finish(typed));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryError(), QStringLiteral("Запрос прерван: он выполнялся слишком долго"));
        QCOMPARE(m_db->rows("SELECT name FROM printer WHERE uuid = 'p1'"), QStringList{"Бар"});
        // The console's connection is left as it was: the next statement runs unbounded by the last.
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral("SELECT COUNT(*) FROM printer"))));
        QVERIFY(m_service->isSqlQuerySuccess());
        QCOMPARE(cells(m_service->sqlQueryResultViewModel()), (QList<QStringList>{{writes ? "2" : "1"}}));
    }

    // One call of a built-in whose work grows with the product of its arguments' sizes is one
    // step no deadline ends: inside a write it is refused with its own message, and the terminal's
    // own insert beside it goes through. (That it ends within the write's bound is bench_consolewrite's.)
    void costlyCallsInWritesRefused_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("error");
        // Of the row, so that it runs once the write has begun.
        const QString megabyte = QStringLiteral("(printf('%.*c', 1000000, 'a') || name)");
        const QString refused = QStringLiteral("слишком велики для консоли");
        QTest::newRow("one LIKE of two long texts")
            << QStringLiteral("%1 LIKE '%' || printf('%.*c', 20000, 'a') || 'b'").arg(megabyte)
            << QStringLiteral("like() ") + refused;
        QTest::newRow("a pattern past its bound") << QStringLiteral("name LIKE printf('%.*c', 5000, 'a')")
                                                  << QStringLiteral("LIKE or GLOB pattern too complex");
        QTest::newRow("LIKEs within the pattern's bound, one after another")
            << QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5) "
                              "SELECT count(*) FROM c WHERE %1 LIKE '%' || printf('%.*c', 990, 'a') || x) > 0")
                   .arg(megabyte)
            << QStringLiteral("like() ") + refused;
        QTest::newRow("GLOB") << QStringLiteral("%1 GLOB '*' || printf('%.*c', 990, 'a') || 'b'").arg(megabyte)
                              << QStringLiteral("glob() ") + refused;
        QTest::newRow("instr") << QStringLiteral("instr(%1, printf('%.*c', 500000, 'a') || 'b') > 0").arg(megabyte)
                               << QStringLiteral("instr() ") + refused;
        QTest::newRow("replace")
            << QStringLiteral("replace(%1, printf('%.*c', 500000, 'a') || 'b', 'c') = ''").arg(megabyte)
            << QStringLiteral("replace() ") + refused;
        QTest::newRow("trim with many characters")
            << QStringLiteral("trim(%1, (WITH RECURSIVE c(x) AS (SELECT 19968 UNION ALL SELECT x + 1 FROM c "
                              "WHERE x < 59968) SELECT group_concat(char(x), '') FROM c) || 'a') = ''")
                   .arg(megabyte)
            << QStringLiteral("trim() ") + refused;
    }
    void costlyCallsInWritesRefused()
    {
        QFETCH(QString, condition);
        QFETCH(QString, error);
        QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('p1', 'pos', 'Бар')"));
        QFuture<void> typed =
            m_service->executeSqlQuery(QStringLiteral("UPDATE printer SET name = 'Из консоли' WHERE %1").arg(condition));
        // The terminal writes once the console holds the write lock, or once it is done.
        QVERIFY(insertBeside(typed));
        QVERIFY(finish(typed));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QVERIFY2(m_service->sqlQueryError().contains(error), qPrintable(m_service->sqlQueryError()));
        QCOMPARE(m_db->rows("SELECT name FROM printer ORDER BY uuid"), (QStringList{"Кухня", "Бар"}));
    }

    // A write is stopped at its deadline whatever its time goes on: one json_patch call, or many
    // LIKE calls each within the budget in one row's expression, where SQLite itself looks at no
    // deadline. The terminal's own insert, which waits 5 s at most, goes through.
    void writesStoppedAtTheirDeadline_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("writeMs");
        QTest::addColumn<QString>("error");
        // Objects of 20 000 keys each, built of the row so that they are made once the write has begun.
        const auto object = [](const QString &prefix) {
            return QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) "
                                  "SELECT '{' || group_concat('\"%1' || x || '\":1', ',') || '}' FROM c "
                                  "WHERE name IS NOT NULL)")
                .arg(prefix);
        };
        QTest::newRow("one json_patch of two large objects")
            << QStringLiteral("length(json_patch(%1, %2))").arg(object(QStringLiteral("k")), object(QStringLiteral("m")))
            << DeviceService::ConsoleBounds().writeMs << QStringLiteral("json_patch() слишком велики для консоли");
        // 100 000 × 990 bytes: within the budget, a good part of a second each.
        const QString like = QStringLiteral("(printf('%.*c', 100000, 'a') || name LIKE '%' || printf('%.*c', 989, 'a') || 'b')");
        QStringList likes;
        for (int i = 0; i < 60; ++i)
            likes << like;
        // Far more than the bound in all, whatever the machine's speed.
        QTest::newRow("sixty LIKEs within the budget") << likes.join(QStringLiteral(" + ")) << 1500
                                                      << QStringLiteral("Запрос прерван: он выполнялся слишком долго");
    }
    void writesStoppedAtTheirDeadline()
    {
        QFETCH(QString, value);
        QFETCH(int, writeMs);
        QFETCH(QString, error);
        QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('p1', 'pos', 'Бар')"));
        DeviceService::ConsoleBounds bounds;
        bounds.writeMs = writeMs;
        m_service->setConsoleBounds(bounds);
        QFuture<void> typed =
            m_service->executeSqlQuery(QStringLiteral("UPDATE printer SET data = %1").arg(value));
        QVERIFY(insertBeside(typed));
        QVERIFY(finish(typed));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QVERIFY2(m_service->sqlQueryError().contains(error), qPrintable(m_service->sqlQueryError()));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM printer WHERE data IS NOT NULL"), 0);
        QCOMPARE(m_db->rows("SELECT name FROM printer ORDER BY uuid"), (QStringList{"Кухня", "Бар"}));
    }

    // The terminal's settings and the keys it trusts (a sender's "terminal_key:<uuid>" row) are
    // not written from the console, however the write is put; they stay as they were.
    void configRowsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("a sender's key planted")
            << "INSERT INTO config (key, value) VALUES ('terminal_key:0b7e3f2a-1c4d-4e5f-8a9b-0c1d2e3f4a5b', 'a2V5')";
        QTest::newRow("the same, quoted in capitals, replacing")
            << "REPLACE INTO \"CONFIG\" (key, value) VALUES ('terminal_key:peer', 'a2V5')";
        QTest::newRow("a setting changed") << "UPDATE config SET value = 'x' WHERE key = 'kept'";
        QTest::newRow("a setting removed") << "/* x */ delete from main.config where key = 'kept'";
        QTest::newRow("copied from a select")
            << "INSERT INTO config (key, value) SELECT 'terminal_key:' || uuid, 'a2V5' FROM printer";
    }
    void configRowsRefused()
    {
        QFETCH(QString, sql);
        QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('p1', 'pos', 'Бар')"));
        QVERIFY(m_db->exec("INSERT INTO config (key, value) VALUES ('kept', 'as it was')"));
        const QString rows = QStringLiteral("SELECT key || '=' || value FROM config ORDER BY key");
        const QStringList before = m_db->rows(rows);
        QVERIFY(finish(m_service->executeSqlQuery(sql)));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryError(), QStringLiteral("Таблица config в консоли не изменяется"));
        QCOMPARE(m_db->rows(rows), before);
        // It is still read.
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral("SELECT value FROM config WHERE key = 'kept'"))));
        QVERIFY(m_service->isSqlQuerySuccess());
        QCOMPARE(cells(m_service->sqlQueryResultViewModel()), (QList<QStringList>{{"as it was"}}));
    }

    // Within the budget the same functions answer as SQLite's own do.
    void costlyFunctionsAnswerAsBuiltIn()
    {
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral(
            "SELECT 'Abc' LIKE 'a%', 'a_c' LIKE 'a\\_c' ESCAPE '\\', 'abc' GLOB 'A*', instr('привет', 'в'), "
            "replace('aXbX', 'X', '-'), trim('xxhixx', 'x'), ltrim('xxhi', 'x'), rtrim('hixx', 'x'), "
            "instr(x'0102', x'02'), length(%1 LIKE '%b%'), json_object('a', json_patch('{\"b\":1}', '{\"c\":2}'))")
                                                               .arg(QStringLiteral("printf('%.*c', 1000000, 'a')")))));
        QVERIFY2(m_service->isSqlQuerySuccess(), qPrintable(m_service->sqlQueryError()));
        QCOMPARE(cells(m_service->sqlQueryResultViewModel()),
                 (QList<QStringList>{{"1", "1", "0", "4", "a-b-", "hi", "hi", "hi", "2", "1", "{\"a\":{\"b\":1,\"c\":2}}"}}));
    }

    // SQLite's own tables are not written from the console: a counter of sqlite_sequence
    // set to its last value would make every later change the terminal queues fail, across
    // restarts. SQLite still keeps the counter of an insert typed in the console.
    void internalTablesRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("the change queue's counter at its end")
            << "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'sync'";
        QTest::newRow("the same, quoted in capitals") << "update \"SQLITE_SEQUENCE\" set seq = 9223372036854775807";
        QTest::newRow("its row deleted") << "DELETE FROM sqlite_sequence";
        QTest::newRow("its row replaced")
            << "INSERT OR REPLACE INTO sqlite_sequence (name, seq) VALUES ('sync', 9223372036854775807)";
        QTest::newRow("the planner's statistics") << "INSERT INTO sqlite_stat1 VALUES ('printer', NULL, '1000000')";
    }
    void internalTablesRefused()
    {
        QFETCH(QString, sql);
        const auto queued = [](const QString &uuid) {
            Sync row;
            row.uuid = uuid;
            row.entity_uuid = QStringLiteral("e-") + uuid;
            row.name = QStringLiteral("printer");
            row.body = QJsonObject{{QStringLiteral("uuid"), row.entity_uuid}};
            SyncRepo::insertHere(Sync::Table::Sync, {row});
        };
        queued(QStringLiteral("first"));
        QVERIFY(m_db->exec("ANALYZE"));
        const QString counters = QStringLiteral("SELECT name || ':' || seq FROM sqlite_sequence ORDER BY name");
        const QStringList before = m_db->rows(counters);
        const QStringList statistics = m_db->rows(QStringLiteral("SELECT tbl || ':' || stat FROM sqlite_stat1"));
        QVERIFY(finish(m_service->executeSqlQuery(sql)));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryError(), QStringLiteral("Служебные таблицы SQLite (sqlite_*) в консоли не изменяются"));
        QCOMPARE(m_db->rows(counters), before);
        QCOMPARE(m_db->rows(QStringLiteral("SELECT tbl || ':' || stat FROM sqlite_stat1")), statistics);
        // The terminal's next change is queued, and so is one typed in the console.
        try {
            queued(QStringLiteral("second"));
        } catch (const AppException &e) {
            QFAIL(qPrintable(e.description()));
        }
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral(
            "INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) VALUES ('typed', 'e', 'printer', '{}', 0)"))));
        QVERIFY2(m_service->isSqlQuerySuccess(), qPrintable(m_service->sqlQueryError()));
        QCOMPARE(m_db->rows("SELECT uuid FROM sync ORDER BY id"), (QStringList{"first", "second", "typed"}));
        QCOMPARE(m_db->rows("SELECT seq FROM sqlite_sequence WHERE name = 'sync'"),
                 QStringList{QString::number(m_db->scalar("SELECT max(id) FROM sync"))});
    }

    // At most the bound's rows are shown, and the status says that more were left.
    void rowBound_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("note");
        QTest::newRow("more than the bound") << 10 << 3 << "Показано строк: 3, остальные не выведены";
        QTest::newRow("as many as the bound") << 3 << 3 << "";
    }
    void rowBound()
    {
        QFETCH(int, rows);
        QFETCH(int, shown);
        QFETCH(QString, note);
        DeviceService::ConsoleBounds bounds;
        bounds.maxRows = 3;
        m_service->setConsoleBounds(bounds);
        QVERIFY(finish(m_service->executeSqlQuery(
            QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) SELECT x FROM c")
                .arg(rows))));
        QVERIFY(m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryResultViewModel()->rowCount(), shown);
        QCOMPARE(m_service->sqlQueryError(), note);
        // Written the Russian way.
        QCOMPARE(QLocale(QLocale::Russian, QLocale::Russia).toString(10000), QStringLiteral("10\u00a0000"));
    }

    // A transaction typed in the console ends with its statement: the terminal's
    // own writes go on, and a later statement finds no transaction to end.
    void openTransactionRolledBack_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("begin immediate") << "BEGIN IMMEDIATE";
        QTest::newRow("begin exclusive") << "BEGIN EXCLUSIVE TRANSACTION";
        QTest::newRow("savepoint") << "SAVEPOINT typed";
    }
    void openTransactionRolledBack()
    {
        QFETCH(QString, sql);
        QVERIFY(finish(m_service->executeSqlQuery(sql)));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryError(), QStringLiteral("Открытая транзакция отменена"));
        QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('after', 'pos', 'Бар')"));
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral("ROLLBACK"))));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QVERIFY(m_service->sqlQueryError().contains(QStringLiteral("no transaction")));
        QCOMPARE(m_db->rows("SELECT name FROM printer WHERE uuid = 'after'"), QStringList{"Бар"});
    }

    // What would change the schema, or store code the terminal's own statements then run
    // (a trigger on its inserts, a view), is refused as SQLite reads it, however it is
    // written; nothing of it is stored and the terminal's next insert runs nothing typed.
    void schemaChangesRefused_data()
    {
        QTest::addColumn<QString>("sql");
        const QString endless = QStringLiteral("SELECT (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                               "SELECT max(x) FROM c)");
        QTest::newRow("an endless trigger on the terminal's inserts")
            << QStringLiteral("CREATE TRIGGER slow AFTER INSERT ON printer BEGIN %1; END").arg(endless);
        QTest::newRow("the same, lower case after a comment")
            << QStringLiteral("/* x */ create\ntrigger if not exists slow before insert on \"printer\" begin %1; end")
                   .arg(endless);
        QTest::newRow("a temporary trigger")
            << QStringLiteral("CREATE TEMP TRIGGER slow AFTER INSERT ON printer BEGIN %1; END").arg(endless);
        QTest::newRow("a view") << "CREATE VIEW printers AS SELECT * FROM printer";
        QTest::newRow("a table") << "CREATE TABLE typed (a TEXT)";
        QTest::newRow("a table from a select") << "CREATE TABLE typed AS SELECT * FROM printer";
        QTest::newRow("an index") << "CREATE INDEX typed ON printer (name)";
        QTest::newRow("a table dropped") << "DROP TABLE printer";
        QTest::newRow("a column added") << "ALTER TABLE printer ADD COLUMN typed TEXT";
        QTest::newRow("a table renamed") << "ALTER TABLE printer RENAME TO typed";
        QTest::newRow("under explain") << "EXPLAIN CREATE VIEW printers AS SELECT 1";
    }
    void schemaChangesRefused()
    {
        QFETCH(QString, sql);
        const QString schema = QStringLiteral("SELECT type || ':' || name || ':' || IFNULL(sql, '') FROM sqlite_master "
                                              "ORDER BY type, name");
        const QStringList before = m_db->rows(schema);
        QVERIFY(finish(m_service->executeSqlQuery(sql)));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryError(),
                 QStringLiteral("Изменение схемы базы (CREATE, DROP, ALTER, триггеры, представления) в консоли не выполняется"));
        QCOMPARE(m_db->rows(schema), before);
        // The console's own connection holds nothing temporary either.
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master"))));
        QCOMPARE(cells(m_service->sqlQueryResultViewModel()), (QList<QStringList>{{"0"}}));
        QVERIFY(finish(m_service->executeSqlQuery(
            QStringLiteral("INSERT INTO printer (uuid, type, name) VALUES ('typed', 'pos', 'Из консоли')"))));
        QVERIFY(m_service->isSqlQuerySuccess());
        QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('own', 'pos', 'Бар')"));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM printer"), 2);
    }

    // A value larger than a cell may be is neither built, read nor written; the rows
    // read stop once what was read passes its bytes, and the status says so.
    void cellBytesBound_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("four cells of 100 MB") << "SELECT zeroblob(100000000) AS a, zeroblob(100000000) AS b, "
                                                 "zeroblob(100000000) AS c, zeroblob(100000000) AS d";
        QTest::newRow("a text built past the bound") << "SELECT hex(randomblob(600000)) AS a";
        QTest::newRow("written") << "UPDATE printer SET data = zeroblob(2000000)";
        QTest::newRow("met in the rows") << "SELECT CASE WHEN rowid > 1 THEN zeroblob(2000000) ELSE 1 END FROM printer";
    }
    void cellBytesBound()
    {
        QFETCH(QString, sql);
        QVERIFY(m_db->exec("INSERT INTO printer (uuid, type, name) VALUES ('p1', 'pos', 'Бар'), ('p2', 'pos', 'Кухня')"));
        QVERIFY(finish(m_service->executeSqlQuery(sql)));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryError(),
                 QStringLiteral("Значение больше 1\u00a0048\u00a0576 байт в консоли не выводится и не записывается"));
        QCOMPARE(m_service->sqlQueryResultViewModel()->rowCount(), 0);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM printer WHERE data IS NOT NULL"), 0);
        // A value within it is shown whole.
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral("SELECT length(printf('%.*c', 1000000, 'x'))"))));
        QVERIFY(m_service->isSqlQuerySuccess());
        QCOMPARE(cells(m_service->sqlQueryResultViewModel()), (QList<QStringList>{{"1000000"}}));
    }

    void resultBytesBound()
    {
        DeviceService::ConsoleBounds bounds;
        bounds.maxBytes = 10000;
        m_service->setConsoleBounds(bounds);
        // Rows of 2 000 characters, 4 000 bytes each as shown: three pass the bound.
        QVERIFY(finish(m_service->executeSqlQuery(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10) "
            "SELECT printf('%.*c', 2000, 'x') FROM c"))));
        QVERIFY(m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryResultViewModel()->rowCount(), 3);
        QCOMPARE(m_service->sqlQueryError(), QStringLiteral("Показано строк: 3, остальные не выведены"));
    }

    // Closed service menu: nothing typed runs.
    void closedServiceMenu()
    {
        m_access->setServiceMenuOpen(false);
        QVERIFY(finish(m_service->executeSqlQuery(
            QStringLiteral("INSERT INTO printer (uuid, type, name) VALUES ('typed', 'pos', 'Из консоли')"))));
        QVERIFY(!m_service->isSqlQuerySuccess());
        QCOMPARE(m_service->sqlQueryError(), QStringLiteral("Недостаточно прав"));
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM printer WHERE uuid = 'typed'"), 0);
    }
};

QTEST_GUILESS_MAIN(TestDeviceConsole)
#include "tst_deviceconsole.moc"
