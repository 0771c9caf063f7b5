#include "core/Logger.h"
#include "env/AppEnv.h"
#include "services/api/ZTAPI.h"
#include "services/logs/LogService.h"

#include "BackofficeStandin.h"
#include "support/DbTestSupport.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace {

const QString kDirect = QStringLiteral("direct");

QSqlDatabase direct()
{
    return QSqlDatabase::database(kDirect);
}

QMutex consoleMutex;
QStringList console;
QtMessageHandler testHandler = nullptr;

// What reaches the console after the hooks; kept quiet to keep the output short.
void recordConsole(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QMutexLocker lock(&consoleMutex);
    console << text;
    if (type != QtDebugMsg && testHandler)
        testHandler(type, context, text);
}

LogConfig config(int pushLevel, bool enabled = true, int periodMs = 600000)
{
    LogConfig c;
    c.enabled = enabled;
    c.push_lvl = pushLevel;
    c.period_push_ms = periodMs;
    return c;
}

void insertRows(int count, const QString &file = QStringLiteral("a.cpp"))
{
    QSqlQuery query(direct());
    QVERIFY(direct().transaction());
    query.prepare(QStringLiteral("INSERT INTO logs (timestamp, level, message, file, line, function, is_sync) "
                                 "VALUES (1700000000, 2, ?, ?, 17, 'run', 0)"));
    for (int i = 0; i < count; ++i) {
        query.addBindValue(QStringLiteral("record %1").arg(i));
        query.addBindValue(file.isEmpty() ? QVariant() : QVariant(file));
        QVERIFY(query.exec());
    }
    QVERIFY(direct().commit());
}

qlonglong count(const QString &where = QStringLiteral("1"))
{
    return DbTestSupport::scalar(direct(), QStringLiteral("SELECT count(*) FROM logs WHERE ") + where).toLongLong();
}

} // namespace

class TestLogService : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir home{DbTestSupport::temporaryDirTemplate()};
    std::unique_ptr<BackofficeStandin> server;
    std::unique_ptr<AppEnv> env;
    std::unique_ptr<ZTAPI> api;
    std::unique_ptr<LogService> service;

    // The service as the core makes it: the instance, offline, nothing run yet.
    void makeService(const LogConfig &logConfig)
    {
        env->logConfig.set(logConfig);
        env->isOnline.set(false);
        service = std::make_unique<LogService>(api.get(), env.get());
        ILogService::instance = service.get();
    }

    bool waitUpload() { return QTest::qWaitFor([this] { return !service->isUploading(); }, 30000); }

    // One tick, waited for.
    bool tick()
    {
        service->update();
        return waitUpload();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        DbTestSupport::useTemporaryHome(home);
        testHandler = qInstallMessageHandler(recordConsole);
        LogWriter().start();
        DbTestSupport::openFile(kDirect, LogWriter::databasePath());
        QVERIFY(direct().isOpen());
    }

    void cleanupTestCase()
    {
        DbTestSupport::closeConnection(kDirect);
        qInstallMessageHandler(testHandler);
    }

    void init()
    {
        server = std::make_unique<BackofficeStandin>();
        QVERIFY(server->listen());
        server->answerSuccess(QJsonObject{{"status", "ok"}});
        env = std::make_unique<AppEnv>();
        api = std::make_unique<ZTAPI>();
        api->useHttps(false);
        api->setHost(server->hostAndPort());
        api->setAccessToken(QStringLiteral("t0k3n"));
        // Long enough for a held answer on a loaded machine; the silent case shortens it.
        api->setRequestTimeout(30000);
        {
            QMutexLocker lock(&consoleMutex);
            console.clear();
        }
    }

    void cleanup()
    {
        service.reset();
        QThreadPool::globalInstance()->waitForDone();
        api.reset();
        env.reset();
        server.reset();
        DbTestSupport::exec(direct(), QStringLiteral("DELETE FROM logs"));
    }

    void storesAtOrAboveTheConfiguredLevel_data()
    {
        QTest::addColumn<int>("pushLevel");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<int>>("stored");
        QTest::newRow("debug and up") << 0 << true << QList<int>{0, 1, 2, 3};
        QTest::newRow("warning and up") << 2 << true << QList<int>{2, 3};
        QTest::newRow("critical only") << 3 << true << QList<int>{3};
        QTest::newRow("disabled") << 2 << false << QList<int>{};
    }
    void storesAtOrAboveTheConfiguredLevel()
    {
        QFETCH(int, pushLevel);
        QFETCH(bool, enabled);
        QFETCH(QList<int>, stored);
        makeService(config(pushLevel, enabled));
        service->run();
        QVERIFY(service->hooksInstalled());

        for (int level = Logger::Debug; level <= Logger::Critical; ++level)
            Logger::debugInfo(QStringLiteral("direct %1").arg(level), "Probe.cpp", "probe", 100 + level, level);
        qDebug("qt 0");
        qInfo("qt 1");
        qWarning("qt 2");
        qCritical("qt 3");
        QThreadPool::globalInstance()->waitForDone();

        QStringList expected;
        for (int level : stored)
            expected << QStringLiteral("%1|direct %1|Probe.cpp|%2|probe").arg(level).arg(100 + level);
        QCOMPARE(DbTestSupport::rows(direct(), QStringLiteral("SELECT level, message, file, line, function FROM logs "
                                                             "WHERE message LIKE 'direct %' ORDER BY level")),
                 expected);
        QStringList expectedQt;
        for (int level : stored)
            expectedQt << QStringLiteral("%1|qt %1").arg(level);
        QCOMPARE(DbTestSupport::rows(direct(), QStringLiteral("SELECT level, message FROM logs WHERE message LIKE 'qt %' "
                                                             "ORDER BY level")),
                 expectedQt);

        // Every line still reaches the console, stored or not, and only once.
        QMutexLocker lock(&consoleMutex);
        QCOMPARE(console.filter(QStringLiteral("direct 1")).size(), 1);
        QCOMPARE(console.filter(QStringLiteral("qt 0")).size(), 1);
    }

    void secretsNeverLeaveTheHooks()
    {
        makeService(config(Logger::Warning));
        service->run();
        Logger::debugInfo(QStringLiteral("answer {\"access_token\":\"tok-SECRET-1\"} sent with Bearer tok-SECRET-2"),
                          "Probe.cpp", "probe", 1, Logger::Warning);
        qWarning() << QStringLiteral("{\"password\":\"SECRET-3\",\"pin\":\"SECRET-4\"}");
        qCritical("X-Api-Key: SECRET-5");
        QThreadPool::globalInstance()->waitForDone();

        const QStringList stored = DbTestSupport::rows(direct(), QStringLiteral("SELECT message FROM logs"));
        QCOMPARE(stored.filter(QStringLiteral("***")).size(), 3);
        QCOMPARE(stored.filter(QStringLiteral("SECRET")).size(), 0);
        QMutexLocker lock(&consoleMutex);
        QVERIFY(!console.isEmpty());
        QCOMPARE(console.filter(QStringLiteral("SECRET")).size(), 0);
    }

    void hooksLeaveWithTheService()
    {
        makeService(config(Logger::Debug));
        // Not the instance: it must not take over the log.
        LogService other(api.get(), env.get());
        other.run();
        QVERIFY(!other.hooksInstalled());

        service->run();
        QVERIFY(Logger::writeToDb == &ILogService::messageHandlerV2);

        // Lines keep coming from another thread while the service goes away.
        std::atomic<bool> running{true};
        std::atomic<int> written{0};
        QThread *writer = QThread::create([&running, &written] {
            while (running) {
                Logger::debugInfo(QStringLiteral("busy %1").arg(written.load()), "Probe.cpp", "busy", 1, Logger::Debug);
                ++written;
            }
        });
        writer->start();
        // Lines went through the hook before the service goes, and more after it went.
        QTRY_VERIFY_WITH_TIMEOUT(written.load() >= 10, 30000);
        service.reset();
        QCOMPARE(ILogService::instance.load(), nullptr);
        QVERIFY(Logger::writeToDb == nullptr);
        const int whenGone = written.load();
        QTRY_VERIFY_WITH_TIMEOUT(written.load() >= whenGone + 10, 30000);
        running = false;
        writer->wait();
        delete writer;
        QThreadPool::globalInstance()->waitForDone();

        const qlonglong stored = count();
        QVERIFY(stored > 0);
        qCritical("after the service");
        Logger::debugInfo(QStringLiteral("after the service"), "Probe.cpp", "probe", 1, Logger::Critical);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(count(), stored);
        QMutexLocker lock(&consoleMutex);
        QCOMPARE(console.filter(QStringLiteral("after the service")).size(), 2);
    }

    void uploadsInBatchesOfAHundred()
    {
        // Level 4: nothing the test itself logs joins the batches.
        makeService(config(Logger::Fatal));
        insertRows(249);
        insertRows(1, QString());
        env->isOnline.set(true);
        service->run(); // sends at once
        QVERIFY(waitUpload());
        QVERIFY(tick());
        QVERIFY(tick());
        QVERIFY(tick()); // nothing left: no request

        QCOMPARE(server->requestCount(), 3);
        QList<int> sizes;
        for (const StandinRequest &request : server->requests()) {
            QCOMPARE(request.path, QStringLiteral("/terminal/v1/logs"));
            sizes << int(QJsonDocument::fromJson(request.body).array().size());
        }
        QCOMPARE(sizes, (QList<int>{100, 100, 50}));
        QCOMPARE(count(QStringLiteral("is_sync = 1")), 250);

        const QJsonObject first = QJsonDocument::fromJson(server->requests().first().body).array().first().toObject();
        QCOMPARE(first, (QJsonObject{{"timestamp", "1700000000"}, {"level", 2}, {"message", "record 0"},
                                     {"file", "a.cpp"}, {"line", 17}, {"function", "run"}}));
        QVERIFY(first.value("line").isDouble() && first.value("timestamp").isString());
        const QJsonObject last = QJsonDocument::fromJson(server->requests().last().body).array().last().toObject();
        QCOMPARE(last.value("file"), QJsonValue(QStringLiteral("")));
    }

    void keepsRecordsWhenTheBackOfficeFails_data()
    {
        QTest::addColumn<bool>("timeout");
        QTest::newRow("error status") << false;
        QTest::newRow("no answer") << true;
    }
    void keepsRecordsWhenTheBackOfficeFails()
    {
        QFETCH(bool, timeout);
        makeService(config(Logger::Fatal));
        insertRows(3);
        if (timeout) {
            api->setRequestTimeout(300);
            server->answerNever();
        }
        else
            server->answerError(500, QJsonObject{{"message", "down"}});
        env->isOnline.set(true);
        service->run();
        QVERIFY(waitUpload());
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(count(QStringLiteral("is_sync = 0")), 3);

        // The same records go again once the back office takes them.
        server->answerSuccess();
        QVERIFY(tick());
        QCOMPARE(server->requestCount(), 2);
        QCOMPARE(server->requests().at(0).body, server->requests().at(1).body);
        QCOMPARE(count(QStringLiteral("is_sync = 1")), 3);
    }

    void noticeAtEveryFifthFailureInARow()
    {
        makeService(config(Logger::Fatal));
        insertRows(1);
        server->answerError(503);
        env->isOnline.set(true);
        QSignalSpy pushes(service.get(), &IService::push);
        service->run();
        QVERIFY(waitUpload());
        for (int i = 0; i < 3; ++i)
            QVERIFY(tick());
        QCOMPARE(pushes.count(), 0);
        QVERIFY(tick()); // the fifth
        QCOMPARE(pushes.count(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Attention);
        QVERIFY(pushes.first().at(1).toString().startsWith(QStringLiteral("Не удалось отправить логи: ")));
        QVERIFY(tick()); // the sixth
        QCOMPARE(pushes.count(), 1);

        // A success starts the count again.
        server->answerSuccess();
        QVERIFY(tick());
        insertRows(1);
        server->answerError(503);
        for (int i = 0; i < 4; ++i)
            QVERIFY(tick());
        QCOMPARE(pushes.count(), 1);
        QVERIFY(tick());
        QCOMPARE(pushes.count(), 2);
    }

    void oneUploadAtATime()
    {
        makeService(config(Logger::Fatal));
        insertRows(5);
        server->holdAnswers();
        env->isOnline.set(true);
        service->run();
        QTRY_COMPARE(server->requestCount(), 1);
        QVERIFY(service->isUploading());
        for (int i = 0; i < 3; ++i)
            service->update();
        QCOMPARE(server->requestCount(), 1);

        // An upload those ticks had started would be the one waited for here, its request counted.
        server->releaseHeld();
        QVERIFY(waitUpload());
        QCOMPARE(count(QStringLiteral("is_sync = 1")), 5);
        QCOMPARE(server->requestCount(), 1);
    }

    void sendsOnlyOnlineAndOutsideSupportMode()
    {
        makeService(config(Logger::Fatal, true, 1234));
        insertRows(2);
        service->run();
        QVERIFY(!service->pushTimer().isActive());
        service->update();
        QVERIFY(waitUpload());
        QCOMPARE(server->requestCount(), 0);

        // Coming online sends at once and starts the timer.
        env->isOnline.set(true);
        QTRY_COMPARE(server->requestCount(), 1);
        QVERIFY(service->pushTimer().isActive());
        QCOMPARE(service->pushTimer().interval(), 1234);
        QVERIFY(waitUpload());

        env->isOnline.set(false);
        QVERIFY(!service->pushTimer().isActive());

        // In support mode a tick neither sends nor touches the level.
        env->isOnline.set(true);
        QVERIFY(waitUpload());
        insertRows(2);
        env->isSupportMode.set(true);
        ILogService::lvlToWrite = 3;
        env->logConfig.set(config(Logger::Debug));
        QVERIFY(tick());
        QCOMPARE(server->requestCount(), 1);
        QCOMPARE(ILogService::lvlToWrite.load(), 3);
        QCOMPARE(count(QStringLiteral("is_sync = 0")), 2);
    }

    void disabledStoresAndSendsNothing()
    {
        makeService(config(Logger::Debug, false));
        insertRows(2);
        env->isOnline.set(true);
        service->run();
        QVERIFY(waitUpload());
        QCOMPARE(ILogService::lvlToWrite.load(), 100);
        QCOMPARE(server->requestCount(), 0);
    }

    void periodFallsBackWhenNotPositive()
    {
        makeService(config(Logger::Fatal, true, 0));
        env->isOnline.set(true);
        service->run();
        QCOMPARE(service->pushTimer().interval(), LogService::defaultPeriodMs);
        service->stop();
        QVERIFY(!service->pushTimer().isActive());
    }

    void schemaDropsAndReturns()
    {
        makeService(config(Logger::Fatal));
        service->run();
        insertRows(1);
        service->downAllMigrations();
        QCOMPARE(DbTestSupport::tables(direct()), QStringList());
        service->run();
        QCOMPARE(DbTestSupport::tables(direct()), (QStringList{"logs", "migrations"}));
        QCOMPARE(count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLogService)
#include "tst_logservice.moc"
