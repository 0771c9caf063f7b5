#include "core/CrashPoint.h"
#include "support/BuildPaths.h"
#include "support/CrashChild.h"
#include "support/DbTestSupport.h"
#include "support/QueueCrashScenario.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A child process adds an order or a dish and is killed outright between
// the row's write and its queueing. After the kill the row and its queue row
// are both there or both gone: the back office never misses a row the
// terminal keeps, and never gets a later change of it without its first.
class TestQueueCrash : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<AppCore> m_core;

    QSqlDatabase db() const { return m_core->services().dbService->connection(); }
    int count(const QString &sql, const QVariantList &values = {}) const
    {
        return DbTestSupport::scalar(db(), sql, values).toInt();
    }

    void openCore()
    {
        DbTestSupport::useTemporaryHome(*m_home);
        m_core = std::make_unique<AppCore>();
    }
    void closeCore()
    {
        TestSupport::settlePoolWork();
        m_core.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Runs the flow in the child to its end or its kill; answers whether it was killed.
    bool runChild(const QString &flow, const QString &point, QString *output)
    {
        return CrashChild::run(BuildPaths::queueCrashChild(), m_home->path(), point, flow, output);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void cleanup()
    {
        if (m_core)
            closeCore();
        m_home.reset();
    }

    void rowAndQueueRowStandTogether_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<int>("rows");

        const QStringList order{QStringLiteral("order")};
        const QStringList line{QStringLiteral("receipt"), QStringLiteral("receipt_item")};
        QTest::newRow("order, killed before its queueing")
            << "create_order" << "stored:create_order" << order << 0;
        QTest::newRow("order, not killed") << "create_order" << "" << order << 1;
        QTest::newRow("dish, killed before its queueing")
            << "create_receipt_item" << "stored:create_receipt_item" << line << 0;
        QTest::newRow("dish, not killed") << "create_receipt_item" << "" << line << 1;
    }
    void rowAndQueueRowStandTogether()
    {
        QFETCH(QString, flow);
        QFETCH(QString, point);
        QFETCH(QStringList, tables);
        QFETCH(int, rows);

        m_home = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        QVERIFY(m_home->isValid());
        openCore();
        QVERIFY(QueueCrashScenario::seed(db()));
        closeCore();

        QString output;
        const bool killed = runChild(flow, point, &output);
        QVERIFY2(killed == !point.isEmpty(), qPrintable(output));

        openCore();
        for (const QString &table : std::as_const(tables)) {
            // The seeded order was never queued: only what the flow wrote counts.
            const int stored = count(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE uuid <> ?").arg(table),
                                     {QueueCrashScenario::kOrder});
            const int queued = count(QStringLiteral("SELECT COUNT(*) FROM sync WHERE name = ?"), {table});
            QVERIFY2(stored == queued,
                     qPrintable(QStringLiteral("%1: %2 stored, %3 queued").arg(table).arg(stored).arg(queued)));
            QCOMPARE(stored, rows);
        }
        // Each queue row carries the whole new row, never only a later change.
        if (rows > 0 && flow == QLatin1String("create_receipt_item")) {
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM sync WHERE name = 'receipt_item' AND "
                                          "json_extract(body, '$.menu_id') = ? AND "
                                          "json_extract(body, '$.quantity') = 1 AND "
                                          "json_extract(body, '$.receipt_uuid') IS NOT NULL"),
                           {QueueCrashScenario::kDish}),
                     1);
        }
    }
};

QTEST_MAIN(TestQueueCrash)
#include "tst_queuecrash.moc"
