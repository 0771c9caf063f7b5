#include "env/AppEnv.h"
#include "services/logs/LogWriter.h"
#include "services/rotation/RotationDBService.h"
#include "support/MigratedPointDatabase.h"
#include "support/RetentionFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThreadPool>

#include <memory>

using TestSupport::LogCapture;
using TestSupport::MigratedPointDatabase;

// One retention pass over the fixture: the steps run in their order, so each
// purge takes what an earlier one left without its parent, and a failing
// step does not keep the others from running.
class tst_RotationDBService : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        m_env = std::make_unique<AppEnv>();
    }

    void init() { QVERIFY(RetentionFixture::fill(*m_db)); }

    void cleanup() { settle(); }

    void cleanupTestCase()
    {
        m_env.reset();
        m_db.reset();
    }

    // Log records before 00:00 UTC of yesterday go, whichever pool thread
    // takes the purge, including one that never opened the log database.
    void oldLogRecordsGo()
    {
        LogWriter writer;
        writer.start();
        QSqlDatabase logs = QSqlDatabase::database(LogWriter::connectionName);
        QVERIFY(logs.isOpen());
        const qint64 midnight =
            QDateTime(QDateTime::currentDateTimeUtc().date().addDays(-1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
        QSqlQuery insert(logs);
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO logs (timestamp, level, message, file, line, function, "
                                              "is_sync) VALUES (?, 1, ?, '', 0, '', 0)")));
        for (const auto &[at, text] : {std::pair{midnight - 3600, QStringLiteral("old")},
                                       std::pair{midnight + 1800, QStringLiteral("kept")}}) {
            insert.addBindValue(at);
            insert.addBindValue(text);
            QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        }

        // No pool thread here has opened a log connection of its own.
        RotationDBService service(m_env.get());
        QVERIFY(TestSupport::waitFor(service.removeLogs()));

        QSqlQuery left(logs);
        QVERIFY(left.exec(QStringLiteral("SELECT message FROM logs WHERE message IN ('old', 'kept')")));
        QStringList messages;
        while (left.next())
            messages << left.value(0).toString();
        QCOMPARE(messages, QStringList{QStringLiteral("kept")});
    }

    void aPassPurgesInTableOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("kept");

        const auto row = [](const char *table, const char *key, bool kept) {
            QTest::addRow("%s %s", table, key) << QString::fromLatin1(table) << QString::fromLatin1(key) << kept;
        };
        row("order", "o1-closed-old-in-old-shift", false);
        row("order", "o4-open-in-old-shift", true);
        // The order step ran first, so g1 has no order left; g2 still has its orders.
        row("shift", "g1", false);
        row("shift", "g2", true);
        row("shift", "g6-highest-general", true);
        row("shift", "p1-user7-old", false);
        row("shift_transaction", "t5-of-purged-shift", false);
        row("shift_transaction", "t4-old-of-kept-shift", true);
        row("receipt", "r1-of-purged-order", false);
        row("receipt", "r6-of-purged-deleted-order", false);
        row("receipt", "r2-live", true);
        row("receipt_item", "i1-of-purged-receipt", false);
        row("receipt_item", "i2-live", true);
        row("receipt_payment", "pay1-of-purged-receipt", false);
        row("receipt_payment", "pay3-of-purged-deleted-receipt", false);
        row("receipt_payment", "pay2-deleted-long-ago", true);
        row("receipt_fiscal", "f1-of-purged-receipt", false);
        row("receipt_fiscal", "f2-live", true);
        row("sync", "s1-sent", true);
        row("mqtt_sync", "m1-sent", false);
        row("mqtt_sync", "m2-unsent", true);
        row("chz_logs", "c1-old", false);
        row("chz_logs", "c2-recent", true);
        row("kkt_task", "k1-changed-old", false);
        row("kkt_task", "k2-changed-recently", true);
        row("shift_amount", "a1-deleted-created-old", false);
        row("shift_amount", "a3-live-created-long-ago", true);
    }

    void aPassPurgesInTableOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(bool, kept);

        RotationDBService service(m_env.get());
        const QFuture<QList<AsyncSQLQuery::StepFailure>> pass = service.removeEntity();
        QVERIFY(TestSupport::waitFor(pass));
        QVERIFY(pass.result().isEmpty());
        QCOMPARE(m_db->has(table, RetentionFixture::keyColumn(table), key), kept);
    }

    // The fixed order of the pass and the age each step is given: the
    // documents, the marking-check log and the task journal by the retention
    // period, the reference models and the change queue by their own rules.
    void stepsKeepTheirOrderAndAges()
    {
        const QList<QPair<QString, bool>> expected = {
            {"orderModel", true},        {"shiftModel", true},          {"shiftTransactionModel", true},
            {"receiptModel", true},      {"receiptItemModel", true},    {"receiptPaymentModel", true},
            {"receiptFiscalModel", true}, {"paymentTypeModel", false},  {"menuModel", false},
            {"departmentModel", false},  {"menuCategoriesModel", false}, {"clientModel", false},
            {"tableModel", false},       {"hallModel", false},          {"legalEntityModel", false},
            {"discountStepModel", false}, {"discountModel", false},     {"financeCategoryModel", false},
            {"barcodeModel", false},     {"userModel", false},          {"syncModel", false},
            {"chzLogModel", true},       {"kktTaskModel", true},        {"shiftAmountModel", true},
        };
        RotationDBService service(m_env.get());
        QStringList steps;
        for (const AsyncSQLQuery::Step &step : service.steps())
            steps << step.name;
        QList<QPair<QString, bool>> rows;
        for (const ModelTable::Row *row : m_env->models().purgeOrder())
            rows.append({row->model, row->purgeAge == ModelTable::Age::Retention});

        QStringList names;
        for (const auto &[name, byRetention] : expected)
            names << name;
        QCOMPARE(steps, names);
        QCOMPARE(rows, expected);
    }

    void runPurgesAtOnceWithoutTroublingTheUser()
    {
        RotationDBService service(m_env.get());
        QSignalSpy errors(&service, &IService::error);
        service.run();
        QTRY_VERIFY(!m_db->has(QStringLiteral("shift_amount"), QStringLiteral("uuid"),
                               QStringLiteral("a1-deleted-created-old")));
        service.stop();
        settle();
        QVERIFY(!m_db->has(QStringLiteral("order"), QStringLiteral("uuid"), QStringLiteral("o1-closed-old-in-old-shift")));
        QCOMPARE(errors.size(), 0);
    }

    void aFailingStepDoesNotStopThePass_data()
    {
        QTest::addColumn<QStringList>("broken");
        QTest::newRow("one step") << QStringList{QStringLiteral("receipt_fiscal")};
        QTest::newRow("two steps") << QStringList{QStringLiteral("receipt_fiscal"), QStringLiteral("kkt_task")};
    }

    void aFailingStepDoesNotStopThePass()
    {
        QFETCH(QStringList, broken);
        for (const QString &table : broken)
            QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `%1` RENAME TO `%1_away`").arg(table)));
        LogCapture log;
        RotationDBService service(m_env.get());
        QSignalSpy errors(&service, &IService::error);

        service.run();
        QTRY_COMPARE(errors.size(), 1);
        service.stop();
        settle();
        for (const QString &table : broken)
            QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE `%1_away` RENAME TO `%1`").arg(table)));

        // Steps before and after the broken ones did their work.
        QVERIFY(!m_db->has(QStringLiteral("receipt_payment"), QStringLiteral("uuid"),
                           QStringLiteral("pay1-of-purged-receipt")));
        QVERIFY(!m_db->has(QStringLiteral("mqtt_sync"), QStringLiteral("uuid"), QStringLiteral("m1-sent")));
        QVERIFY(!m_db->has(QStringLiteral("chz_logs"), QStringLiteral("req_id"), QStringLiteral("c1-old")));
        QVERIFY(!m_db->has(QStringLiteral("shift_amount"), QStringLiteral("uuid"),
                           QStringLiteral("a1-deleted-created-old")));

        // The user hears of the first failure once per pass; the log has each.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().at(1).toString().contains(QStringLiteral("receipt_fiscal")),
                 qPrintable(errors.first().at(1).toString()));
        int fromService = 0;
        for (const LogCapture::Line &line : log.lines(3))
            fromService += line.file == "RotationDBService.cpp" ? 1 : 0;
        QCOMPARE(fromService, int(broken.size()));
    }
};

QTEST_MAIN(tst_RotationDBService)
#include "tst_rotationdbservice.moc"
