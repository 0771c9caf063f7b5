#include "services/logs/LogWriter.h"

#include "support/DbTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {
const QString kDirect = QStringLiteral("direct");

QSqlDatabase direct()
{
    return QSqlDatabase::database(kDirect);
}

void insertRows(int count, int isSync, const QString &message = QStringLiteral("row"))
{
    QSqlQuery query(direct());
    query.prepare(QStringLiteral("INSERT INTO logs (timestamp, level, message, file, line, function, is_sync) "
                                 "VALUES (1, 2, ?, NULL, 3, 'f', ?)"));
    for (int i = 0; i < count; ++i) {
        query.addBindValue(message);
        query.addBindValue(isSync);
        QVERIFY(query.exec());
    }
}
} // namespace

class TestLogWriter : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir home{DbTestSupport::temporaryDirTemplate()};
    LogWriter writer;

    static qlonglong count(const QString &where = QStringLiteral("1"))
    {
        return DbTestSupport::scalar(direct(), QStringLiteral("SELECT count(*) FROM logs WHERE ") + where).toLongLong();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        DbTestSupport::useTemporaryHome(home);
    }

    void freshProfile()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QVERIFY(folder.startsWith(home.path()));
        QVERIFY(!QFileInfo::exists(folder));
        writer.start();
        QCOMPARE(LogWriter::databasePath(), folder + QStringLiteral("/logs.db"));
        QVERIFY(QFileInfo::exists(LogWriter::databasePath()));

        DbTestSupport::openFile(kDirect, LogWriter::databasePath());
        QCOMPARE(DbTestSupport::tables(direct()), (QStringList{"logs", "migrations"}));
        QCOMPARE(DbTestSupport::columns(direct(), QStringLiteral("logs")),
                 (QStringList{"id", "timestamp", "level", "message", "file", "line", "function", "is_sync"}));
        // The upload's read walks only the unsent records, however many years were sent.
        const QStringList plan = DbTestSupport::rows(
            direct(), QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM logs WHERE is_sync = 0 LIMIT 100"));
        QVERIFY2(plan.join(QLatin1Char(' ')).contains(QLatin1String("USING INDEX logs_unsent")), qPrintable(plan.join(' ')));
        QCOMPARE(DbTestSupport::rows(direct(), QStringLiteral("SELECT name FROM migrations")),
                 (QStringList{"InitLogMigration", "UnsentLogsIndexMigration"}));

        // A second start applies nothing again.
        writer.start();
        QCOMPARE(DbTestSupport::rows(direct(), QStringLiteral("SELECT name FROM migrations")),
                 (QStringList{"InitLogMigration", "UnsentLogsIndexMigration"}));
    }

    void init()
    {
        // Every case after the first starts from an empty log table.
        if (QSqlDatabase::contains(kDirect))
            QVERIFY(DbTestSupport::exec(direct(), QStringLiteral("DELETE FROM logs")));
    }

    void storesTextUnchanged_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("quote") << "it's the owner's";
        QTest::newRow("percent") << "100%1 done %2";
        QTest::newRow("line break") << "first\nsecond\r\nthird";
        QTest::newRow("statement") << "x'); DROP TABLE logs; --";
        QTest::newRow("cyrillic") << "Смена открыта";
    }
    void storesTextUnchanged()
    {
        QFETCH(QString, message);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        writer.write(message, QStringLiteral("Flow.cpp"), QStringLiteral("run"), 42, 3);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(DbTestSupport::rows(direct(), QStringLiteral("SELECT level, message, file, line, function, is_sync FROM logs")),
                 QStringList{QStringLiteral("3|%1|Flow.cpp|42|run|0").arg(message)});
        const qint64 stamp = DbTestSupport::scalar(direct(), QStringLiteral("SELECT timestamp FROM logs")).toLongLong();
        QVERIFY(stamp >= before && stamp <= QDateTime::currentSecsSinceEpoch());
    }

    void storesNothingEmptyAndNoSecrets()
    {
        writer.write(QString(), QStringLiteral("a.cpp"), QStringLiteral("f"), 1, 3);
        writer.write(QStringLiteral("login with {\"password\":\"hunter2\"} and Bearer abc.def"), QString(), QString(), 7, 2);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(DbTestSupport::rows(direct(), QStringLiteral("SELECT message, file, function FROM logs")),
                 QStringList{"login with {\"password\":\"***\"} and Bearer ***|NULL|"});
    }

    void readsUnsentUpToTheLimit_data()
    {
        QTest::addColumn<int>("unsent");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("expected");
        QTest::newRow("two of five") << 5 << 3 << 2 << 2;
        QTest::newRow("all of five") << 5 << 3 << 100 << 5;
        QTest::newRow("a hundred of 120") << 120 << 0 << LogWriter::defaultReadLimit << 100;
        QTest::newRow("none") << 0 << 4 << 100 << 0;
    }
    void readsUnsentUpToTheLimit()
    {
        QFETCH(int, unsent);
        QFETCH(int, sent);
        QFETCH(int, limit);
        QFETCH(int, expected);
        // Sent records before and after the unsent ones.
        insertRows(sent, 1, QStringLiteral("sent"));
        insertRows(unsent, 0, QStringLiteral("unsent"));
        insertRows(sent, 1, QStringLiteral("sent"));
        auto future = writer.read(limit);
        QVERIFY(TestSupport::waitFor(future));
        const QList<LogRecord> records = future.result();
        QCOMPARE(records.size(), expected);
        // The oldest first.
        for (qsizetype i = 1; i < records.size(); ++i)
            QVERIFY(records.at(i - 1).id < records.at(i).id);
        for (const LogRecord &r : records) {
            QCOMPARE(r.message, QStringLiteral("unsent"));
            QVERIFY(!r.isSync);
            QVERIFY(r.file.isNull());
            QCOMPARE(r.line, 3);
        }
    }

    void marksExactlyTheGivenRows()
    {
        insertRows(6, 0);
        auto none = writer.synced({});
        QVERIFY(none.isFinished());
        QCOMPARE(count(QStringLiteral("is_sync = 1")), 0);

        const int first = DbTestSupport::scalar(direct(), QStringLiteral("SELECT min(id) FROM logs")).toInt();
        auto marked = writer.synced({first + 2, first + 4});
        QVERIFY(TestSupport::waitFor(marked));
        QCOMPARE(DbTestSupport::rows(direct(), QStringLiteral("SELECT id - %1 FROM logs WHERE is_sync = 1").arg(first)),
                 (QStringList{"2", "4"}));
        QCOMPARE(LogWriter::join({3, 5, 8}, QStringLiteral(",")), QStringLiteral("3,5,8"));
        QCOMPARE(LogWriter::join({}, QStringLiteral(",")), QString());
    }

    // A VACUUM rewrites the whole file, so a start compacts only a file whose free pages are at
    // least a quarter of it; a file with fewer is left as it was, byte for byte.
    void compactsOnlyAFileAQuarterFree_data()
    {
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<int>("shortBy");
        QTest::addColumn<bool>("compacted");

        QTest::newRow("no row deleted") << 0 << 1 << 0 << false;
        QTest::newRow("a fifth free") << 1 << 5 << 0 << false;
        QTest::newRow("a few pages short of a quarter") << 1 << 4 << 3 << false;
        QTest::newRow("a quarter free") << 1 << 4 << 0 << true;
        QTest::newRow("half free") << 1 << 2 << 0 << true;
    }
    void compactsOnlyAFileAQuarterFree()
    {
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QFETCH(int, shortBy);
        QFETCH(bool, compacted);

        // From a file without free pages, then rows of about a page each, the oldest deleted
        // until the share of free pages is reached.
        QVERIFY(DbTestSupport::exec(direct(), QStringLiteral("VACUUM")));
        QVERIFY(DbTestSupport::freePagesUntil(
            direct(), QStringLiteral("logs"),
            QStringLiteral("INSERT INTO logs (timestamp, level, message, file, line, function, is_sync) "
                           "VALUES (1, 2, hex(randomblob(1500)) || ?, NULL, 3, 'f', 0)"),
            300, [=](const DbTestSupport::Pages &now) {
                return (now.free + shortBy) * denominator >= now.count * numerator;
            }));
        const DbTestSupport::Pages before = DbTestSupport::pages(direct());
        // The row is the case it names.
        QCOMPARE(before.free > 0 && before.free * 4 >= before.count, compacted);
        QFile file(LogWriter::databasePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        const qlonglong rows = count();

        writer.start();
        const DbTestSupport::Pages after = DbTestSupport::pages(direct());
        if (compacted) {
            QCOMPARE(after.free, 0);
            QVERIFY2(after.count <= before.count - before.free,
                     qPrintable(QStringLiteral("%1 pages of which %2 free became %3").arg(before.count).arg(before.free).arg(after.count)));
        } else {
            QCOMPARE(after.count, before.count);
            QCOMPARE(after.free, before.free);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == bytes);
        }
        QCOMPARE(count(), rows);
    }

    void clearDropsAndStartRebuilds()
    {
        insertRows(3, 0);
        writer.clear();
        QCOMPARE(DbTestSupport::tables(direct()), QStringList());
        writer.start();
        QCOMPARE(DbTestSupport::tables(direct()), (QStringList{"logs", "migrations"}));
        QCOMPARE(count(), 0);
        QCOMPARE(DbTestSupport::rows(direct(), QStringLiteral("SELECT name FROM migrations")),
                 (QStringList{"InitLogMigration", "UnsentLogsIndexMigration"}));
    }

    void failedMigrationIsTakenBack()
    {
        writer.clear();
        // An index already holds the name of the log table, so its creation fails
        // after "migrations" was made: that table goes again and nothing is recorded.
        QVERIFY(DbTestSupport::exec(direct(), QStringLiteral("CREATE TABLE other (x INTEGER)")));
        QVERIFY(DbTestSupport::exec(direct(), QStringLiteral("CREATE INDEX logs ON other (x)")));
        writer.start();
        QCOMPARE(DbTestSupport::tables(direct()), QStringList{"other"});

        QVERIFY(DbTestSupport::exec(direct(), QStringLiteral("DROP TABLE other")));
        writer.start();
        QCOMPARE(DbTestSupport::tables(direct()), (QStringList{"logs", "migrations"}));
        QCOMPARE(DbTestSupport::rows(direct(), QStringLiteral("SELECT name FROM migrations")),
                 (QStringList{"InitLogMigration", "UnsentLogsIndexMigration"}));
    }

    void cleanupTestCase() { DbTestSupport::closeConnection(kDirect); }
};

QTEST_GUILESS_MAIN(TestLogWriter)
#include "tst_logwriter.moc"
