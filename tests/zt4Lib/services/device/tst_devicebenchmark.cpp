#include "support/TestSupport.h"
#include "services/device/DeviceService.h"
#include "services/device/entities/DatabaseTask.h"
#include "support/KktServiceFixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using TestSupport::JsCallback;

// The terminal benchmark on a pool of two threads and the test's own local data folder.
class TestDeviceBenchmark : public QObject
{
    Q_OBJECT
private:
    static bool settle()
    {
        return QThreadPool::globalInstance()->waitForDone(30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QThreadPool::globalInstance()->setMaxThreadCount(2);
    }

    void cleanup()
    {
        QVERIFY(settle());
        DatabaseTask::clear();
    }

    // Six stages: one-thread then two-thread database, calculation and list;
    // a row per mode, the total their sum, cb once without arguments, the
    // benchmark file gone. A second launch while it runs is ignored.
    void fullTest()
    {
        DeviceService service;
        QCOMPARE(service.totalScore(), 0);
        QCOMPARE(service.countThread(), 0);
        QVERIFY(service.threadInfo().isEmpty());
        QSignalSpy rows(&service, &DeviceService::threadInfoChanged);
        QSignalSpy totals(&service, &DeviceService::totalScoreChanged);
        QSignalSpy counts(&service, &DeviceService::countThreadChanged);
        JsCallback cb, ignored;

        service.launchTest(cb.function());
        QVERIFY(service.isTestRunning());
        QVERIFY(QFile::exists(DatabaseTask::path()));
        service.launchTest(ignored.function());
        QVERIFY(cb.waitForCall());
        QVERIFY(settle());
        QTRY_COMPARE(cb.calls(), (QVariantList{QVariantList{}}));
        QVERIFY(ignored.calls().isEmpty());
        QVERIFY(!service.isTestRunning());
        QVERIFY(!QFile::exists(DatabaseTask::path()));

        // The many-thread stages each read the pool.
        QCOMPARE(counts.size(), 3);
        QCOMPARE(service.countThread(), 2);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(totals.size(), 2);
        const QJsonArray info = service.threadInfo();
        QCOMPARE(info.size(), 2);
        QCOMPARE(info.at(0).toObject().value("name").toString(), QStringLiteral("Один поток"));
        QCOMPARE(info.at(1).toObject().value("name").toString(), QStringLiteral("Много потоков"));
        int total = 0;
        for (const QJsonValue &value : info) {
            const QJsonObject row = value.toObject();
            QCOMPARE(row.keys(), (QStringList{"calc_test", "db_test", "full", "list_test", "name"}));
            QVERIFY(row.value("db_test").toInt() >= 1);
            QCOMPARE(row.value("full").toInt(),
                     row.value("db_test").toInt() + row.value("calc_test").toInt() + row.value("list_test").toInt());
            total += row.value("full").toInt();
        }
        QCOMPARE(service.totalScore(), total);

        // A new test starts from nothing, unsignalled until its first mode ends.
        JsCallback again;
        rows.clear();
        service.launchTest(again.function());
        QCOMPARE(service.totalScore(), 0);
        QVERIFY(service.threadInfo().isEmpty());
        QCOMPARE(rows.size(), 0);
        QVERIFY(again.waitForCall());
        QCOMPARE(service.threadInfo().size(), 2);
    }

    // A benchmark file that is no database: the database stage fails, cb
    // gets the failure's texts once, the file goes, and the next test runs
    // whole with nothing of the failed one in it.
    void failingDatabaseStage()
    {
        QFile file(DatabaseTask::path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();

        DeviceService service;
        JsCallback cb;
        service.launchTest(cb.function());
        QVERIFY(cb.waitForCall());
        QVERIFY(settle());
        // A second answer the stage's end handed back would land here.
        QVERIFY(TestSupport::settlePoolWork());
        const QVariantList calls = cb.calls();
        QCOMPARE(calls.size(), 1);
        const QVariantList args = calls.first().toList();
        QCOMPARE(args.size(), 2);
        QVERIFY(!args.at(0).toString().isEmpty());
        QVERIFY2(args.at(1).toString().contains(QStringLiteral("not a database")), qPrintable(args.at(1).toString()));
        QVERIFY(!service.isTestRunning());
        QVERIFY(!QFile::exists(DatabaseTask::path()));
        QVERIFY(service.threadInfo().isEmpty());
        QCOMPARE(service.totalScore(), 0);

        JsCallback next;
        service.launchTest(next.function());
        QVERIFY(next.waitForCall());
        QVERIFY(settle());
        QTRY_COMPARE(next.calls(), (QVariantList{QVariantList{}}));
        QCOMPARE(cb.calls().size(), 1);
        const QJsonArray info = service.threadInfo();
        QCOMPARE(info.size(), 2);
        QCOMPARE(service.totalScore(), info.at(0).toObject().value("full").toInt() + info.at(1).toObject().value("full").toInt());
    }
};

QTEST_GUILESS_MAIN(TestDeviceBenchmark)
#include "tst_devicebenchmark.moc"
