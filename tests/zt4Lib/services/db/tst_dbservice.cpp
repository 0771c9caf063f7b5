#include "core/Logger.h"
#include "core/UserMessage.h"
#include "core/exceptions/AppException.h"
#include "migrations/PointMigrations.h"
#include "services/db/DBService.h"
#include "support/DbTestSupport.h"

#include <QDir>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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
};

// Wraps a real step, records its calls by position ("up 3", "down 3") and,
// at the failing position, answers false after the step has done its work,
// so the runner has to undo what the step changed.
class SpyMigration : public IMigration
{
public:
    SpyMigration(std::unique_ptr<IMigration> inner, int position, QStringList *calls, bool failUp)
        : m_inner(std::move(inner)), m_position(position), m_calls(calls), m_failUp(failUp)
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
        return m_inner->down(db);
    }

private:
    std::unique_ptr<IMigration> m_inner;
    int m_position;
    QStringList *m_calls;
    bool m_failUp;
};

// The point database's steps at the given positions (1-based, in list order).
MigrationList migrationsAt(const QList<int> &positions, QStringList *calls = nullptr, int failAt = 0)
{
    MigrationList all = pointMigrations();
    MigrationList chosen;
    for (int position : positions) {
        std::unique_ptr<IMigration> step = std::move(all[position - 1]);
        if (calls)
            step = std::make_unique<SpyMigration>(std::move(step), position, calls, position == failAt);
        chosen.push_back(std::move(step));
    }
    return chosen;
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
        // The 46 initial tables and the 6 that later steps create.
        QCOMPARE(tables(service.connection()).size(), 52);

        QStringList steps;
        for (const LogLine &line : std::as_const(logLines)) {
            if (line.text.endsWith(QLatin1String(":up start")) || line.text.endsWith(QLatin1String(":up end"))) {
                QCOMPARE(line.level, int(Logger::Debug));
                steps << line.text;
            }
        }
        QCOMPARE(steps.size(), 34);
        QCOMPARE(steps.first(), QStringLiteral("InitMigration:up start"));
        QCOMPARE(steps.at(1), QStringLiteral("InitMigration:up end"));
        QVERIFY(steps.contains(QStringLiteral("MenuStoppedFavoriteFields:up start")));
        QVERIFY(steps.contains(QStringLiteral("OrderScreenMigration:up end")));
        QCOMPARE(steps.last(), QStringLiteral("ClientTotalSpentMigration:up end"));
    }

    void upToDateFileRunsNoStep()
    {
        runPass(QStringLiteral("point"), range(1, 17));
        QStringList calls;
        DBService service(migrationsAt(range(1, 17), &calls), QStringLiteral("point"));
        service.run();
        QVERIFY2(calls.isEmpty(), qPrintable(calls.join(QLatin1String(", "))));
        QCOMPARE(namesIn(service.connection()), kAllNames);
    }

    void resumesFromEveryStep_data()
    {
        QTest::addColumn<int>("stoppedAfter");
        for (int k = 1; k <= 16; ++k)
            QTest::addRow("after %d", k) << k;
    }
    void resumesFromEveryStep()
    {
        QFETCH(int, stoppedAfter);
        runPass(QStringLiteral("point"), range(1, stoppedAfter));

        QStringList calls;
        DBService service(migrationsAt(range(1, 17), &calls), QStringLiteral("point"));
        service.run();
        QCOMPARE(calls, ups(range(stoppedAfter + 1, 17)));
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
                                         << ups(range(7, 17));
        QTest::newRow("first four names") << QList<QList<int>>{range(1, 4)} << QString() << QString()
                                          << ups(range(5, 17));
        QList<int> withoutSeven = range(1, 6) + range(8, 17);
        QTest::newRow("sixteen names, second favourite step skipped")
            << QList<QList<int>>{range(1, 6), withoutSeven} << QString() << QString() << ups({7});
        QTest::newRow("name differing in case") << QList<QList<int>>{range(1, 1)} << QStringLiteral("InitMigration")
                                                << QStringLiteral("initmigration") << ups(range(1, 17));
        QTest::newRow("class name of the order-screen step")
            << QList<QList<int>>{range(1, 11)} << QStringLiteral("OrderScreenMigration")
            << QStringLiteral("OrderScreenAppMigration") << ups(range(11, 17));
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
        DBService service(migrationsAt(range(1, 17), &calls), QStringLiteral("point"));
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

    void failureTakesTheCallBack_data()
    {
        QTest::addColumn<int>("recordedBefore");
        QTest::addColumn<int>("failAt");
        QTest::addColumn<QStringList>("expectedCalls");

        // The failed step is undone by its own transaction, the earlier steps
        // of the same call by their down(), the latest first.
        QTest::newRow("at 10 after 1 to 8") << 8 << 10 << QStringList{"up 9", "up 10", "down 9"};
        QTest::newRow("at 10 on a new file")
            << 0 << 10
            << ups(range(1, 10)) + QStringList{"down 9", "down 8", "down 7", "down 6", "down 5", "down 4", "down 3",
                                               "down 2", "down 1"};
        QTest::newRow("at the first step") << 0 << 1 << QStringList{"up 1"};
        QTest::newRow("at 5 after 1 to 3") << 3 << 5 << QStringList{"up 4", "up 5", "down 4"};
        QTest::newRow("at 16 after 1 to 14") << 14 << 16 << QStringList{"up 15", "up 16", "down 15"};
    }
    void failureTakesTheCallBack()
    {
        QFETCH(int, recordedBefore);
        QFETCH(int, failAt);
        QFETCH(QStringList, expectedCalls);

        if (recordedBefore > 0)
            runPass(QStringLiteral("point"), range(1, recordedBefore));

        QStringList calls;
        {
            DBService service(migrationsAt(range(1, 17), &calls, failAt), QStringLiteral("point"));
            if (recordedBefore >= 1) {
                fillDocuments(service.connection());
                if (QTest::currentTestFailed())
                    return;
            }
            const QStringList schemaBefore = schema(service.connection());
            const QStringList contentBefore = content(service.connection());

            QVERIFY_THROWS_EXCEPTION(AppException, service.run());

            QCOMPARE(calls, expectedCalls);
            QCOMPARE(schema(service.connection()), schemaBefore);
            QCOMPARE(content(service.connection()), contentBefore);
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first().kind, int(UserMessage::Critical));
            QCOMPARE(boxes.first().title, kBoxTitle);
            QCOMPARE(boxes.first().text, kBoxText);
        }

        // The next start applies the same steps again.
        calls.clear();
        DBService next(migrationsAt(range(1, 17), &calls), QStringLiteral("point"));
        next.run();
        QCOMPARE(calls, ups(range(recordedBefore + 1, 17)));
        QCOMPARE(schema(next.connection()), m_freshSchema);
    }

    void journalTasksSurviveTheReshapingAndItsTakeBack()
    {
        runPass(QStringLiteral("point"), range(1, 15));
        QStringList calls;
        {
            DBService service(migrationsAt(range(1, 17), &calls, 17), QStringLiteral("point"));
            QVERIFY(exec(service.connection(),
                         QStringLiteral("INSERT INTO kkt_task (uuid, timestamp, kkt_name, kkt_fiskalnumber, name, "
                                        "body, is_completed) VALUES ('task1', 1700000000, 'Касса 1', '0001', 'sell', "
                                        "'{}', 1)")));
            // The last step fails, so the reshaping of the journal is taken back with its row.
            QVERIFY_THROWS_EXCEPTION(AppException, service.run());
            QCOMPARE(calls, (QStringList{"up 16", "up 17", "down 16"}));
            QCOMPARE(rows(service.connection(),
                          QStringLiteral("SELECT uuid, kkt_name, name, body, answer, is_completed, timestamp "
                                         "FROM kkt_task")),
                     QStringList{QStringLiteral("task1|Касса 1|sell|{}|{}|1|1700000000")});
        }

        calls.clear();
        DBService service(migrationsAt(range(1, 17), &calls), QStringLiteral("point"));
        service.run();
        QCOMPARE(calls, ups({16, 17}));
        QCOMPARE(rows(service.connection(),
                      QStringLiteral("SELECT uuid, kkt_name, name, is_completed, kkt_uuid, created_at FROM kkt_task")),
                 QStringList{QStringLiteral("task1|Касса 1|sell|1||1700000000")});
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

        service.downAllMigrations();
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
};

QTEST_MAIN(TestDBService)
#include "tst_dbservice.moc"
