#include "core/DiskSpace.h"
#include "core/Logger.h"
#include "core/UserMessage.h"
#include "core/exceptions/AppException.h"
#include "migrations/PointMigrations.h"
#include "services/db/DBService.h"
#include "support/DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace DbTestSupport;

namespace {

struct Box
{
    int kind;
    QString title;
    QString text;
};
QList<Box> boxes;

struct LogLine
{
    QString text;
    int level;
};
QList<LogLine> logLines;

void captureLog(const QString &text, const QByteArray &, const QByteArray &, int, int level)
{
    logLines << LogLine{text, level};
}

const QStringList kAllNames = {
    QStringLiteral("InitMigration"),
    QStringLiteral("AcquiringMigration"),
    QStringLiteral("DxbxMigration"),
    QStringLiteral("MqttSyncMigration"),
    QStringLiteral("MenuFavoriteMigration"),
    QStringLiteral("DxbxMarkingMigration"),
    QStringLiteral("MenuFavoriteMigration"),
    QStringLiteral("OrderDeliveryMigration"),
    QStringLiteral("PaymentTransactionMigration"),
    QStringLiteral("UpdatedBySyncMigration"),
    QStringLiteral("OrderScreenMigration"),
    QStringLiteral("WriteOffReceiptItemMigration"),
    QStringLiteral("PromoImageMigration"),
    QStringLiteral("RecipeChangeAddMigration"),
    QStringLiteral("ReceiptItemNomenclatureUuid"),
    QStringLiteral("KktTaskMigration"),
    QStringLiteral("ClientTotalSpentMigration"),
    QStringLiteral("ReceiptLookupIndexMigration"),
    QStringLiteral("OrderLookupIndexMigration"),
    QStringLiteral("CardOperationMigration"),
    QStringLiteral("DeliveryLookupIndexMigration"),
    QStringLiteral("FiscalTaskMigration"),
    QStringLiteral("KegVolumeMigration"),
    QStringLiteral("KegCarriedVolumeMigration"),
    QStringLiteral("KegSameSecondMigration"),
    QStringLiteral("PaymentTerminalMigration"),
    QStringLiteral("SyncLookupIndexMigration"),
    QStringLiteral("OrderNumberFactMigration"),
    QStringLiteral("PaidTwiceNoticeMigration"),
    QStringLiteral("PaidTwiceDueMigration"),
    QStringLiteral("FiscalTaskLinesMigration"),
    QStringLiteral("OrderNumberSharedMigration"),
    QStringLiteral("SharedDocumentNoticeMigration"),
    QStringLiteral("OrderPrintedNumberMigration"),
    QStringLiteral("BrokerMarkMigration"),
    QStringLiteral("OrderNumberGaveWayMigration"),
    QStringLiteral("RelayedMessageMigration"),
    QStringLiteral("HeardRowMigration"),
    QStringLiteral("RelayedTakenMigration"),
};
// Every step of the point database, by position.
const int kSteps = int(kAllNames.size());

// Wraps a real step and records its calls by position ("up 3", "down 3"). At
// the failing position up() answers false after the step has done its work,
// so the runner has to undo what the step changed; with a broken down(), a
// down() does nothing and fails, as on a full disk.
class SpyMigration : public IMigration
{
public:
    SpyMigration(std::unique_ptr<IMigration> inner, int position, QStringList *calls, bool failUp, bool breakDown)
        : m_inner(std::move(inner)), m_position(position), m_calls(calls), m_failUp(failUp), m_breakDown(breakDown)
    {
    }
    QString name() const override { return m_inner->name(); }
    bool up(const QSqlDatabase &db) override
    {
        *m_calls << QStringLiteral("up %1").arg(m_position);
        const bool ok = m_inner->up(db);
        return ok && !m_failUp;
    }
    bool down(const QSqlDatabase &db) override
    {
        *m_calls << QStringLiteral("down %1").arg(m_position);
        if (m_breakDown)
            return exec(db, QStringLiteral("SELECT * FROM table_that_is_not_there"));
        return m_inner->down(db);
    }

private:
    std::unique_ptr<IMigration> m_inner;
    int m_position;
    QStringList *m_calls;
    bool m_failUp;
    bool m_breakDown;
};

// The point database's steps at the given positions (1-based, in list order).
MigrationList migrationsAt(const QList<int> &positions, QStringList *calls = nullptr, int failAt = 0,
                           bool breakDown = false)
{
    MigrationList all = pointMigrations();
    MigrationList chosen;
    for (int position : positions) {
        std::unique_ptr<IMigration> step = std::move(all[position - 1]);
        if (calls)
            step = std::make_unique<SpyMigration>(std::move(step), position, calls, position == failAt, breakDown);
        chosen.push_back(std::move(step));
    }
    return chosen;
}

// Two rows in every table but "migrations", a value in every column: text
// where the column is declared text, a number elsewhere.
void fillEveryTable(const QSqlDatabase &db)
{
    for (const QString &table : tables(db)) {
        if (table == QLatin1String("migrations"))
            continue;
        QSqlQuery info(db);
        QVERIFY(info.exec(QStringLiteral("SELECT name, upper(type) FROM pragma_table_info('%1') ORDER BY cid").arg(table)));
        QStringList names;
        QStringList types;
        while (info.next()) {
            names << QStringLiteral("\"%1\"").arg(info.value(0).toString());
            types << info.value(1).toString();
        }
        for (int row = 1; row <= 2; ++row) {
            QSqlQuery insert(db);
            QVERIFY(insert.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                       .arg(table, names.join(QLatin1Char(',')),
                                            QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')))));
            for (int column = 0; column < names.size(); ++column) {
                if (types.at(column).contains(QLatin1String("TEXT")))
                    insert.addBindValue(QStringLiteral("%1 %2 №%3").arg(table, names.at(column)).arg(row));
                else
                    insert.addBindValue(row * 100 + column);
            }
            QVERIFY2(insert.exec(), qPrintable(table + QLatin1String(": ") + insert.lastError().text()));
        }
    }
}

// Everything a file holds: its schema, every row of every table and the
// counters of its AUTOINCREMENT keys, read through a connection of its own.
QStringList wholeFile(const QString &path)
{
    const QString connection = QStringLiteral("whole-file");
    QStringList lines;
    {
        const QSqlDatabase db = openFile(connection, path);
        lines << schema(db) << content(db);
        if (tables(db).contains(QStringLiteral("migrations")))
            lines << rows(db, QStringLiteral("SELECT name, seq FROM sqlite_sequence ORDER BY name"));
    }
    closeConnection(connection);
    return lines;
}

// A copy of an open file with everything committed in it: the rows its
// write-ahead log still holds are moved into the file first.
bool copyWhole(const QSqlDatabase &db, const QString &path, const QString &copy)
{
    QSqlQuery checkpoint(db);
    return checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && QFile::copy(path, copy);
}

QList<int> range(int from, int to)
{
    QList<int> list;
    for (int i = from; i <= to; ++i)
        list << i;
    return list;
}

QStringList ups(const QList<int> &positions)
{
    QStringList list;
    for (int position : positions)
        list << QStringLiteral("up %1").arg(position);
    return list;
}

QStringList namesIn(const QSqlDatabase &db)
{
    return rows(db, QStringLiteral("SELECT name FROM migrations ORDER BY id"));
}

const QString kBoxTitle = QStringLiteral("Ошибка");
const QString kBoxText = QStringLiteral("Неудалось привести базу данных в актуальное состояние");

} // namespace

class TestDBService : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_home{temporaryDirTemplate()};
    QStringList m_freshSchema;

    QString dataFolder() const { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

    // Runs the steps at the given positions on "<name>.db", as an earlier
    // program version that knew only those steps would have.
    void runPass(const QString &name, const QList<int> &positions)
    {
        DBService service(migrationsAt(positions), name);
        service.run();
    }

    // Rows that the later steps must carry over.
    void fillDocuments(const QSqlDatabase &db)
    {
        QVERIFY(exec(db, QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES ('o1', 's1', 7)")));
        QVERIFY(exec(db, QStringLiteral("INSERT INTO shift_transaction (uuid, shift_uuid, type, amount, created_at) "
                                        "VALUES ('t1', 's1', 'expense', 500, 100)")));
        QVERIFY(exec(db, QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) "
                                        "VALUES ('c1', 'o1', 'order', '{}', 0), ('c2', 't1', 'shift_transaction', '{}', 0)")));
        QVERIFY(exec(db, QStringLiteral("INSERT INTO client (uuid, is_active, is_male, firstname) VALUES ('k1', 1, 0, 'Анна')")));
        QVERIFY(exec(db, QStringLiteral("INSERT INTO config (key, value) VALUES ('point', '{}')")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        useTemporaryHome(m_home);
        UserMessage::setPresenter([](UserMessage::Kind kind, const QString &title, const QString &text) {
            boxes << Box{kind, title, text};
        });
        Logger::writeToDb = captureLog;

        DBService reference(QStringLiteral("reference"));
        reference.run();
        m_freshSchema = schema(reference.connection());
        QVERIFY(!m_freshSchema.isEmpty());
    }

    void cleanupTestCase()
    {
        Logger::writeToDb = nullptr;
        UserMessage::setPresenter({});
    }

    void init()
    {
        QDir folder(dataFolder());
        for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry != QLatin1String("reference.db"))
                QVERIFY(QFileInfo(folder.filePath(entry)).isDir() ? QDir(folder.filePath(entry)).removeRecursively()
                                                                    : folder.remove(entry));
        }
        boxes.clear();
        logLines.clear();
    }

    void newFileReceivesEveryStep()
    {
        DBService service;
        QCOMPARE(service.path(), dataFolder() + QStringLiteral("/point.db"));
        QCOMPARE(service.connection().connectionName(), QString::fromLatin1(QSqlDatabase::defaultConnection));
        QCOMPARE(service.connection().hostName(), QStringLiteral("zentor"));
        service.run();

        QCOMPARE(namesIn(service.connection()), kAllNames);
        QCOMPARE(schema(service.connection()), m_freshSchema);
        QVERIFY(boxes.isEmpty());
        // The 46 initial tables and the 14 that later steps create.
        QCOMPARE(tables(service.connection()).size(), 61);

        QStringList steps;
        for (const LogLine &line : std::as_const(logLines)) {
            if (line.text.endsWith(QLatin1String(":up start")) || line.text.endsWith(QLatin1String(":up end"))) {
                QCOMPARE(line.level, int(Logger::Debug));
                steps << line.text;
            }
        }
        QCOMPARE(steps.size(), 2 * kSteps);
        QCOMPARE(steps.first(), QStringLiteral("InitMigration:up start"));
        QCOMPARE(steps.at(1), QStringLiteral("InitMigration:up end"));
        QVERIFY(steps.contains(QStringLiteral("MenuStoppedFavoriteFields:up start")));
        QVERIFY(steps.contains(QStringLiteral("OrderScreenMigration:up end")));
        QCOMPARE(steps.last(), kAllNames.last() + QStringLiteral(":up end"));
    }

    void upToDateFileRunsNoStep()
    {
        runPass(QStringLiteral("point"), range(1, kSteps));
        QStringList calls;
        DBService service(migrationsAt(range(1, kSteps), &calls), QStringLiteral("point"));
        service.run();
        QVERIFY2(calls.isEmpty(), qPrintable(calls.join(QLatin1String(", "))));
        QCOMPARE(namesIn(service.connection()), kAllNames);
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

        const QString path = dataFolder() + QStringLiteral("/point.db");
        Pages before;
        {
            DBService service;
            service.run();
            // Rows of about a page each, the oldest deleted until the share of free pages is reached.
            QVERIFY(freePagesUntil(service.connection(), QStringLiteral("config"),
                                   QStringLiteral("INSERT INTO config (key, value) VALUES ('filler ' || ?, hex(randomblob(1500)))"),
                                   400, [=](const Pages &now) {
                                       return (now.free + shortBy) * denominator >= now.count * numerator;
                                   }));
            before = pages(service.connection());
        }
        // The row is the case it names.
        QCOMPARE(before.free > 0 && before.free * 4 >= before.count, compacted);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();

        DBService service;
        service.run();
        const Pages after = pages(service.connection());
        if (compacted) {
            QCOMPARE(after.free, 0);
            // A VACUUM lays the schema table out anew: near a page's edge it takes one page more.
            QVERIFY2(after.count <= before.count - before.free + 1,
                     qPrintable(QStringLiteral("%1 pages of which %2 free became %3").arg(before.count).arg(before.free).arg(after.count)));
        } else {
            QCOMPARE(after.count, before.count);
            QCOMPARE(after.free, before.free);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll() == bytes);
        }
        QCOMPARE(namesIn(service.connection()), kAllNames);
        QVERIFY(boxes.isEmpty());
    }

    void resumesFromEveryStep_data()
    {
        QTest::addColumn<int>("stoppedAfter");
        for (int k = 1; k < kSteps; ++k)
            QTest::addRow("after %d", k) << k;
    }
    void resumesFromEveryStep()
    {
        QFETCH(int, stoppedAfter);
        runPass(QStringLiteral("point"), range(1, stoppedAfter));

        QStringList calls;
        DBService service(migrationsAt(range(1, kSteps), &calls), QStringLiteral("point"));
        service.run();
        QCOMPARE(calls, ups(range(stoppedAfter + 1, kSteps)));
        QCOMPARE(namesIn(service.connection()), kAllNames);
        QCOMPARE(schema(service.connection()), m_freshSchema);
    }

    // Files are prepared by passes of earlier versions, each knowing only some
    // of the steps; then the full list runs.
    void recordedNames_data()
    {
        QTest::addColumn<QList<QList<int>>>("passes");
        QTest::addColumn<QString>("recordedAs");
        QTest::addColumn<QString>("renamedTo");
        QTest::addColumn<QStringList>("expectedCalls");

        // Files that recorded "MenuFavoriteMigration" once still lack the
        // second step of that name: each recorded row counts for one step.
        QTest::newRow("first six names") << QList<QList<int>>{range(1, 6)} << QString() << QString()
                                         << ups(range(7, kSteps));
        QTest::newRow("first four names") << QList<QList<int>>{range(1, 4)} << QString() << QString()
                                          << ups(range(5, kSteps));
        QList<int> withoutSeven = range(1, 6) + range(8, kSteps);
        QTest::newRow("eighteen names, second favourite step skipped")
            << QList<QList<int>>{range(1, 6), withoutSeven} << QString() << QString() << ups({7});
        QTest::newRow("name differing in case") << QList<QList<int>>{range(1, 1)} << QStringLiteral("InitMigration")
                                                << QStringLiteral("initmigration") << ups(range(1, kSteps));
        QTest::newRow("class name of the order-screen step")
            << QList<QList<int>>{range(1, 11)} << QStringLiteral("OrderScreenMigration")
            << QStringLiteral("OrderScreenAppMigration") << ups(range(11, kSteps));
    }
    void recordedNames()
    {
        QFETCH(QList<QList<int>>, passes);
        QFETCH(QString, recordedAs);
        QFETCH(QString, renamedTo);
        QFETCH(QStringList, expectedCalls);

        for (const QList<int> &pass : passes)
            runPass(QStringLiteral("point"), pass);

        QStringList calls;
        DBService service(migrationsAt(range(1, kSteps), &calls), QStringLiteral("point"));
        if (!recordedAs.isEmpty()) {
            QSqlQuery rename(service.connection());
            rename.prepare(QStringLiteral("UPDATE migrations SET name = ? WHERE name = ?"));
            rename.addBindValue(renamedTo);
            rename.addBindValue(recordedAs);
            QVERIFY(rename.exec());
            QCOMPARE(rename.numRowsAffected(), 1);
        }
        service.run();
        QCOMPARE(calls, expectedCalls);
        QCOMPARE(schema(service.connection()), m_freshSchema);
        QVERIFY(boxes.isEmpty());
    }

    // The file is built by an earlier version that knew the steps up to
    // recordedBefore; steps at presentBefore have run on it unrecorded (their
    // tables are there already). Every table is filled, the file copied, and
    // then a pass fails. Nothing is taken back step by step: the pass is one
    // transaction and the file must read exactly like the copy.
    void failedPassLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<int>("recordedBefore");
        QTest::addColumn<QList<int>>("presentBefore");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("expectedCalls");

        const QString upFails = QStringLiteral("up fails");
        QTest::newRow("at 2 on a new file") << 0 << QList<int>{} << 2 << upFails << ups({1, 2});
        QTest::newRow("at the first step") << 0 << QList<int>{} << 1 << upFails << ups({1});
        QTest::newRow("at 5 after 1 to 3") << 3 << QList<int>{} << 5 << upFails << ups({4, 5});
        QTest::newRow("at 10 after 1 to 8") << 8 << QList<int>{} << 10 << upFails << ups({9, 10});
        QTest::newRow("at 16 after 1 to 14") << 14 << QList<int>{} << 16 << upFails << ups({15, 16});
        QTest::newRow("at 10 on a new file") << 0 << QList<int>{} << 10 << upFails << ups(range(1, 10));
        QTest::newRow("at 12, order screens already there")
            << 10 << QList<int>{11} << 12 << upFails << ups({11, 12});
        QTest::newRow("at 16, promo images already there")
            << 12 << QList<int>{13} << 16 << upFails << ups({13, 14, 15, 16});
        QTest::newRow("at 17 after the journal is reshaped") << 15 << QList<int>{} << 17 << upFails << ups({16, 17});
        QTest::newRow("at 12, every down() broken")
            << 8 << QList<int>{} << 12 << QStringLiteral("down broken") << ups({9, 10, 11, 12});
        QTest::newRow("disk full while the change queue is rebuilt")
            << 8 << QList<int>{} << 0 << QStringLiteral("disk full") << ups({9, 10});
    }
    void failedPassLeavesTheFileAsItWas()
    {
        QFETCH(int, recordedBefore);
        QFETCH(QList<int>, presentBefore);
        QFETCH(int, failAt);
        QFETCH(QString, fault);
        QFETCH(QStringList, expectedCalls);

        if (recordedBefore > 0)
            runPass(QStringLiteral("point"), range(1, recordedBefore));

        QStringList calls;
        const QString copy = dataFolder() + QStringLiteral("/copy.db");
        {
            DBService service(migrationsAt(range(1, kSteps), &calls, failAt, fault == QLatin1String("down broken")),
                              QStringLiteral("point"));
            const QSqlDatabase db = service.connection();
            MigrationList steps = pointMigrations();
            for (int position : presentBefore)
                QVERIFY(steps[position - 1]->up(db));
            fillEveryTable(db);
            if (QTest::currentTestFailed())
                return;
            if (fault == QLatin1String("disk full")) {
                // Enough queued changes that their copy needs far more room than is left.
                for (int i = 0; i < 2000; ++i) {
                    QSqlQuery queue(db);
                    queue.prepare(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) "
                                                 "VALUES (?, ?, 'order', ?, 0)"));
                    queue.addBindValue(QStringLiteral("change-%1").arg(i));
                    queue.addBindValue(QStringLiteral("order-%1").arg(i));
                    queue.addBindValue(QString(300, QLatin1Char('x')));
                    QVERIFY(queue.exec());
                }
                const qlonglong pages = scalar(db, QStringLiteral("PRAGMA page_count")).toLongLong();
                QVERIFY(exec(db, QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 3)));
            }
            QVERIFY(copyWhole(db, service.path(), copy));

            QVERIFY_THROWS_EXCEPTION(AppException, service.run());

            QCOMPARE(wholeFile(service.path()), wholeFile(copy));
            QCOMPARE(calls, expectedCalls);
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first().kind, int(UserMessage::Critical));
            QCOMPARE(boxes.first().title, kBoxTitle);
            QCOMPARE(boxes.first().text, kBoxText);
        }

        // The next start applies the same steps again.
        calls.clear();
        DBService next(migrationsAt(range(1, kSteps), &calls), QStringLiteral("point"));
        next.run();
        QCOMPARE(calls, ups(range(recordedBefore + 1, kSteps)));
        QCOMPARE(schema(next.connection()), m_freshSchema);
    }

    // A pass that fails on a disk without room says the disk is full, how much is free
    // and how much the start needs; with room enough the failure keeps its own words.
    void aFullDiskIsTold_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<QString>("said");
        const QString full = QStringLiteral("Диск заполнен: свободно %1, для запуска нужно не меньше ");
        QTest::newRow("nothing free") << qint64(0) << full.arg(QStringLiteral("0 КБ"));
        QTest::newRow("16 KiB free") << qint64(16 * 1024) << full.arg(QStringLiteral("16 КБ"));
        QTest::newRow("room enough") << qint64(0) << QString();
    }
    void aFullDiskIsTold()
    {
        QFETCH(qint64, free);
        QFETCH(QString, said);
        const qint64 answer = said.isEmpty() ? qint64(64) * 1024 * 1024 * 1024 : free;
        QStringList probed;
        DiskSpace::setProbe([answer, &probed](const QString &path) {
            probed << path;
            return answer;
        });
        const auto asksTheDiskAgain = qScopeGuard([]() { DiskSpace::setProbe({}); });
        QStringList calls;
        DBService service(migrationsAt(range(1, kSteps), &calls, 2), QStringLiteral("point"));
        QVERIFY_THROWS_EXCEPTION(AppException, service.run());
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, kBoxTitle);
        if (said.isEmpty()) {
            QCOMPARE(boxes.first().text, kBoxText);
            return;
        }
        QVERIFY2(boxes.first().text.startsWith(said), qPrintable(boxes.first().text));
        // The room a start needs: more than the lock and the database take, in whole megabytes.
        QVERIFY2(boxes.first().text.contains(QRegularExpression(QStringLiteral("не меньше \\d+ МБ \\("))),
                 qPrintable(boxes.first().text));
        QVERIFY(boxes.first().text.endsWith(QDir::toNativeSeparators(dataFolder()) + QLatin1Char(')')));
        QCOMPARE(probed.first(), dataFolder());
    }

    // The journal is rebuilt by position 16 with its tasks; every column of
    // every task is compared, across a pass that fails after the rebuild and
    // across the one that succeeds.
    void journalTasksSurviveTheReshapingAndAFailedPass()
    {
        runPass(QStringLiteral("point"), range(1, 15));
        const QString insertTasks = QStringLiteral(
            "INSERT INTO kkt_task (uuid, timestamp, kkt_name, kkt_fiskalnumber, name, body, answer, error_code, "
            "error_message, is_completed) VALUES "
            "('task1', 1700000000, 'Касса 1', '0001', 'sell', '{\"a\":1}', '{\"ok\":true}', 0, NULL, 1), "
            "('task2', 1700000100, 'Касса 2', '0002', 'openShift', '{}', '{}', 12, 'Нет бумаги', 0)");
        const QString everyColumn = QStringLiteral("SELECT * FROM kkt_task ORDER BY uuid");
        const QStringList initialRows = {
            QStringLiteral("task1|1700000000|Касса 1|0001|sell|{\"a\":1}|{\"ok\":true}|0|NULL|1"),
            QStringLiteral("task2|1700000100|Касса 2|0002|openShift|{}|{}|12|Нет бумаги|0"),
        };
        QStringList calls;
        {
            DBService service(migrationsAt(range(1, kSteps), &calls, 17), QStringLiteral("point"));
            QVERIFY(exec(service.connection(), insertTasks));
            QCOMPARE(rows(service.connection(), everyColumn), initialRows);
            QVERIFY_THROWS_EXCEPTION(AppException, service.run());
            QCOMPARE(rows(service.connection(), everyColumn), initialRows);
            QCOMPARE(calls, ups({16, 17}));
        }

        calls.clear();
        DBService service(migrationsAt(range(1, kSteps), &calls), QStringLiteral("point"));
        service.run();
        QCOMPARE(calls, ups(range(16, kSteps)));
        // The register is not known by uuid yet; the task time becomes created_at.
        QCOMPARE(rows(service.connection(), everyColumn),
                 (QStringList{
                     QStringLiteral("task1|Касса 1|sell|{\"a\":1}|{\"ok\":true}|0|NULL|1||NULL|NULL|1700000000|NULL"),
                     QStringLiteral("task2|Касса 2|openShift|{}|{}|12|Нет бумаги|0||NULL|NULL|1700000100|NULL"),
                 }));
        QCOMPARE(schema(service.connection()), m_freshSchema);
    }

    void downAllThenRunRebuilds()
    {
        DBService service;
        service.run();
        fillDocuments(service.connection());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(exec(service.connection(), QStringLiteral("INSERT INTO tap (id, name) VALUES (1, 'Кран 1')")));

        QVERIFY(service.downAllMigrations());
        QCOMPARE(tables(service.connection()), QStringList());

        service.run();
        QCOMPARE(namesIn(service.connection()), kAllNames);
        QCOMPARE(schema(service.connection()), m_freshSchema);
        QCOMPARE(scalar(service.connection(), QStringLiteral("SELECT count(*) FROM `order`")).toInt(), 0);
        QCOMPARE(scalar(service.connection(), QStringLiteral("SELECT count(*) FROM sync")).toInt(), 0);
    }

    void fileThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");

        QTest::newRow("folder that does not exist") << QStringLiteral("absent/deeper/point") << QStringLiteral("none");
        QTest::newRow("folder in place of the file") << QStringLiteral("point") << QStringLiteral("folder");
        QTest::newRow("file that is not a database") << QStringLiteral("point") << QStringLiteral("garbage");
    }
    void fileThatCannotBeUsed()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);

        const QString path = dataFolder() + QLatin1Char('/') + name + QStringLiteral(".db");
        const QByteArray garbage = QByteArray("not a database, just some text\n").repeated(200);
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("garbage")) {
            QDir().mkpath(dataFolder());
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(garbage);
        }

        {
            DBService service(name);
            QVERIFY_THROWS_EXCEPTION(AppException, service.run());
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, kBoxTitle);
        QCOMPARE(boxes.first().text, kBoxText);

        if (kind == QLatin1String("none")) {
            QVERIFY(!QFileInfo::exists(dataFolder() + QStringLiteral("/absent")));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QFileInfo(path).isDir());
            QVERIFY(QDir(path).isEmpty());
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), garbage);
        }
    }

    // A file that reads but cannot be written would start silently and then
    // fail every write; it has to stop the start instead, untouched.
    void fileThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("opened read-only") << QStringLiteral("connection");
        // Root writes whatever the permissions say, so the row exists only where they hold.
        QTemporaryDir probeDir(temporaryDirTemplate());
        QFile probe(probeDir.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.setPermissions(QFile::ReadOwner);
            if (!probe.open(QIODevice::WriteOnly))
                QTest::newRow("file without write permission") << QStringLiteral("permissions");
        }
    }
    void fileThatCannotBeWritten()
    {
        QFETCH(QString, how);
        runPass(QStringLiteral("point"), range(1, kSteps));
        const QString path = dataFolder() + QStringLiteral("/point.db");
        const QString copy = dataFolder() + QStringLiteral("/copy.db");
        {
            DBService service;
            fillDocuments(service.connection());
        }
        QVERIFY(QFile::copy(path, copy));
        if (how == QLatin1String("permissions"))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));

        {
            DBService service;
            if (how == QLatin1String("connection")) {
                QSqlDatabase db = service.connection();
                db.close();
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
                QVERIFY(db.open());
            }
            QVERIFY_THROWS_EXCEPTION(AppException, service.run());
        }
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, kBoxTitle);
        QCOMPARE(boxes.first().text, kBoxText);
        const bool logged = std::any_of(logLines.cbegin(), logLines.cend(), [](const LogLine &line) {
            return line.level == Logger::Critical && line.text.contains(QLatin1String("readonly"));
        });
        QVERIFY(logged);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(wholeFile(path), wholeFile(copy));
    }

    void recordedNamesThisBuildDoesNotKnow_data()
    {
        QTest::addColumn<QStringList>("extraNames");
        QTest::addColumn<QString>("expectedWarning");

        QTest::newRow("known names only") << QStringList() << QString();
        QTest::newRow("names of a later build")
            << QStringList{"FutureMigration", "OrderScreenAppMigration", "FutureMigration"}
            << QStringLiteral("records migrations this build does not know: FutureMigration, OrderScreenAppMigration");
    }
    void recordedNamesThisBuildDoesNotKnow()
    {
        QFETCH(QStringList, extraNames);
        QFETCH(QString, expectedWarning);

        runPass(QStringLiteral("point"), range(1, kSteps));
        QStringList calls;
        DBService service(migrationsAt(range(1, kSteps), &calls), QStringLiteral("point"));
        for (const QString &name : extraNames) {
            QSqlQuery insert(service.connection());
            insert.prepare(QStringLiteral("INSERT INTO migrations (name) VALUES (?)"));
            insert.addBindValue(name);
            QVERIFY(insert.exec());
        }
        logLines.clear();
        service.run();
        QVERIFY(calls.isEmpty());
        QVERIFY(boxes.isEmpty());

        QStringList warnings;
        for (const LogLine &line : std::as_const(logLines)) {
            if (line.level >= Logger::Warning)
                warnings << line.text;
        }
        if (expectedWarning.isEmpty()) {
            QCOMPARE(warnings, QStringList());
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().endsWith(expectedWarning), qPrintable(warnings.first()));
        }
    }

    // A damaged file must be logged with SQLite's own words at the level of
    // the failure, not with what a statement that was never prepared says next.
    void damagedFileLogsItsCause_data()
    {
        QTest::addColumn<QString>("damaged");
        QTest::addColumn<bool>("startFails");

        QTest::newRow("table list") << QStringLiteral("table list") << true;
        // Only a compaction reads every row at the start, and a start compacts a file a quarter free.
        QTest::newRow("rows of the orders, a quarter of the file free") << QStringLiteral("order") << false;
    }
    void damagedFileLogsItsCause()
    {
        QFETCH(QString, damaged);
        QFETCH(bool, startFails);

        const QString path = dataFolder() + QStringLiteral("/point.db");
        qint64 from = 0;
        qint64 length = 0;
        {
            DBService service;
            service.run();
            const QSqlDatabase db = service.connection();
            for (int i = 0; i < 200; ++i) {
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number) VALUES (?, 's1', ?)"));
                insert.addBindValue(QStringLiteral("order-%1").arg(i));
                insert.addBindValue(i);
                QVERIFY(insert.exec());
            }
            if (damaged == QLatin1String("order")) {
                QVERIFY(freePagesUntil(db, QStringLiteral("config"),
                                       QStringLiteral("INSERT INTO config (key, value) VALUES ('filler ' || ?, hex(randomblob(1500)))"),
                                       100, [](const Pages &now) { return now.free * 4 >= now.count; }));
            }
            const qint64 pageSize = scalar(db, QStringLiteral("PRAGMA page_size")).toLongLong();
            if (damaged == QLatin1String("table list")) {
                // The cell pointers of the first page, right after the file and page headers.
                from = 108;
                length = 32;
            } else {
                const qint64 root =
                    scalar(db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'order'")).toLongLong();
                from = (root - 1) * pageSize;
                length = pageSize;
            }
        }
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(from));
            QCOMPARE(file.write(QByteArray(length, char(0xa5))), length);
        }

        logLines.clear();
        DBService service;
        if (startFails)
            QVERIFY_THROWS_EXCEPTION(AppException, service.run());
        else
            service.run();
        QCOMPARE(boxes.size(), startFails ? 1 : 0);

        bool causeLogged = false;
        for (const LogLine &line : std::as_const(logLines)) {
            QVERIFY2(!line.text.contains(QLatin1String("Parameter count mismatch")), qPrintable(line.text));
            if (line.text.contains(QLatin1String("database disk image is malformed")) && line.level == Logger::Critical)
                causeLogged = true;
        }
        QVERIFY(causeLogged);
    }

    // Taking everything down is all or nothing as well.
    void downAllThatCannotFinishLeavesTheFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("transaction ended by a failure") << QStringLiteral("ended");
        QTest::newRow("a table no step drops") << QStringLiteral("leftover");
    }
    void downAllThatCannotFinishLeavesTheFile()
    {
        QFETCH(QString, fault);

        runPass(QStringLiteral("point"), range(1, kSteps));
        const QString copy = dataFolder() + QStringLiteral("/copy.db");
        QStringList calls;
        MigrationList steps = migrationsAt(range(1, kSteps), &calls);
        if (fault == QLatin1String("ended")) {
            // As SQLite does on a full disk: the transaction is gone, the next statements commit alone.
            class EndsTheTransaction : public IMigration
            {
            public:
                explicit EndsTheTransaction(std::unique_ptr<IMigration> inner) : m_inner(std::move(inner)) { }
                QString name() const override { return m_inner->name(); }
                bool up(const QSqlDatabase &db) override { return m_inner->up(db); }
                bool down(const QSqlDatabase &db) override
                {
                    m_inner->down(db);
                    return exec(db, QStringLiteral("ROLLBACK"));
                }

            private:
                std::unique_ptr<IMigration> m_inner;
            };
            steps[14] = std::make_unique<EndsTheTransaction>(std::move(steps[14]));
        }
        DBService service(std::move(steps), QStringLiteral("point"));
        fillEveryTable(service.connection());
        if (QTest::currentTestFailed())
            return;
        if (fault == QLatin1String("leftover"))
            QVERIFY(exec(service.connection(), QStringLiteral("CREATE TABLE kept_by_someone (a TEXT)")));
        QVERIFY(copyWhole(service.connection(), service.path(), copy));

        QVERIFY(!service.downAllMigrations());
        QCOMPARE(wholeFile(service.path()), wholeFile(copy));
        if (fault == QLatin1String("ended"))
        {
            // Down from the last step to the one that ended the transaction, then no further.
            QStringList downs;
            for (int position = kSteps; position >= 15; --position)
                downs << QStringLiteral("down %1").arg(position);
            QCOMPARE(calls, downs);
        }
    }
};

QTEST_MAIN(TestDBService)
#include "tst_dbservice.moc"
