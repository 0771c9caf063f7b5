#include "app/AppCore.h"
#include "records/ShiftAmount.h"
#include "support/DbTestSupport.h"
#include "support/SyncDbBackOffice.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The back-office exchange inside the core: a login starts it, the end of the
// first exchange starts the second wave and the full model reload, received
// tables refresh their models, and quitting sends what is still unsent.
class TestAppCoreSync : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home{DbTestSupport::temporaryDirTemplate()};
    std::unique_ptr<SyncDbBackOffice> m_office;

    // The services of the first wave and the exchange run; the others are only recorded.
    struct Core
    {
        QList<IService *> ran;
        std::unique_ptr<AppCore> core;
    };

    std::unique_ptr<Core> makeCore()
    {
        auto made = std::make_unique<Core>();
        Core *raw = made.get();
        made->core = std::make_unique<AppCore>([raw](IService *service) {
            raw->ran << service;
            if (qobject_cast<LogService *>(service) || qobject_cast<DBService *>(service)
                || qobject_cast<ENVService *>(service) || qobject_cast<UserAccessService *>(service)
                || qobject_cast<BusinessAccessService *>(service) || qobject_cast<HttpSyncDBService *>(service))
                service->run();
        });
        AppEnv *env = made->core->env();
        env->host.set(QStringLiteral("127.0.0.1:%1").arg(m_office->port()));
        env->useHttps.set(false);
        made->core->api()->setAccessToken(QStringLiteral("token"));
        made->ran.clear();
        return made;
    }

    static bool exec(AppCore &core, const QString &sql)
    {
        QSqlQuery query(core.services().dbService->connection());
        return query.exec(sql);
    }

    static qlonglong scalar(AppCore &core, const QString &sql)
    {
        QSqlQuery query(core.services().dbService->connection());
        return query.exec(sql) && query.next() ? query.value(0).toLongLong() : -1;
    }

    static ShiftAmount amount(const QString &uuid)
    {
        ShiftAmount record;
        record.uuid = uuid;
        record.shift_uuid = QStringLiteral("shift-1");
        record.type = QStringLiteral("created");
        record.amount = 100;
        record.created_at = 1700000000;
        return record;
    }

    // Logs in and waits for the first exchange to release start-up.
    static bool logIn(Core &made)
    {
        QSignalSpy first(made.core->syncDBService(), &HttpSyncDBService::firstSyncFinished);
        Q_EMIT made.core->services().apiService->logged();
        return first.wait(30000) || first.size() == 1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        DbTestSupport::useTemporaryHome(m_home);
    }

    void init()
    {
        m_office = std::make_unique<SyncDbBackOffice>();
        QVERIFY(m_office->port() != 0);
    }

    void cleanup()
    {
        QVERIFY(TestSupport::settlePoolWork());
        m_office.reset();
    }

    // The exchange is part of the core: in the services record, started by a
    // login, never by a wave, its notices relayed.
    void theExchangeJoinsTheCore()
    {
        std::unique_ptr<Core> made = makeCore();
        AppCore &core = *made->core;
        QCOMPARE(core.services().syncDBService, core.syncDBService());
        QVERIFY(!core.firstWave().contains(core.syncDBService()));
        QVERIFY(!core.secondWave().contains(core.syncDBService()));
        QSignalSpy pushes(&core, &AppCore::push);
        Q_EMIT core.syncDBService()->push(PushType::Attention, QStringLiteral("Не удалось синхронизировать данные"));
        QCOMPARE(pushes.size(), 1);
    }

    // Whatever the first exchange's end (finished, refused, switched off,
    // offline), the second wave runs in its order and every model reloads.
    void theFirstExchangesEndStartsTheSecondWave_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("finished") << "finished";
        QTest::newRow("refused") << "refused";
        QTest::newRow("switched off") << "off";
        QTest::newRow("offline") << "offline";
    }
    void theFirstExchangesEndStartsTheSecondWave()
    {
        QFETCH(QString, outcome);
        m_office->put(QStringLiteral("hall"), {{"id", 1}, {"name", "Основной зал"}});
        if (outcome == "refused")
            m_office->failNext(500);
        std::unique_ptr<Core> made = makeCore();
        AppCore &core = *made->core;
        AppEnv *env = core.env();
        if (outcome == "off") {
            SyncConfig off;
            off.enabled = false;
            env->syncConfig.set(off);
        }
        QVERIFY(exec(core, QStringLiteral("DELETE FROM hall")));
        QVERIFY(env->modelsLoading);
        made->ran.clear();

        QSignalSpy first(core.syncDBService(), &HttpSyncDBService::firstSyncFinished);
        // An offline login clears the online flag before it reports the login.
        if (outcome == "offline")
            env->isOnline.set(false);
        Q_EMIT core.services().apiService->logged();
        QTRY_COMPARE_WITH_TIMEOUT(first.size(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!env->modelsLoading, 30000);
        QList<IService *> expected = core.secondWave();
        if (outcome == "offline")
            expected.append(core.syncDBService());
        else
            expected.prepend(core.syncDBService());
        QCOMPARE(made->ran, expected);
        QCOMPARE(m_office->requestCount(), outcome == "finished" || outcome == "refused" ? 1 : 0);
        // The reload shows what the first exchange wrote.
        QCOMPARE(env->hallModel.rowCount(), outcome == "finished" ? 1 : 0);
    }

    // A table received after start-up refreshes its model.
    void aReceivedTableRefreshesItsModel()
    {
        std::unique_ptr<Core> made = makeCore();
        AppEnv *env = made->core->env();
        QVERIFY(exec(*made->core, QStringLiteral("DELETE FROM hall")));
        QVERIFY(logIn(*made));
        QTRY_VERIFY_WITH_TIMEOUT(!env->modelsLoading, 30000);
        QCOMPARE(env->hallModel.rowCount(), 0);

        m_office->put(QStringLiteral("hall"), {{"id", 7}, {"name", "Терраса"}});
        QVERIFY(TestSupport::waitFor(made->core->syncDBService()->update(), 30000));
        QTRY_COMPARE(env->hallModel.rowCount(), 1);
    }

    // Quitting with unsent changes runs one exchange that carries them, then
    // stops the exchange; with none it does neither.
    void quittingSendsWhatIsUnsent_data()
    {
        QTest::addColumn<int>("unsent");
        QTest::newRow("two unsent changes") << 2;
        QTest::newRow("nothing unsent") << 0;
    }
    void quittingSendsWhatIsUnsent()
    {
        QFETCH(int, unsent);
        std::unique_ptr<Core> made = makeCore();
        AppCore &core = *made->core;
        QVERIFY(exec(core, QStringLiteral("DELETE FROM sync")));
        QVERIFY(exec(core, QStringLiteral("DELETE FROM mqtt_sync")));
        QVERIFY(logIn(*made));
        // The full reload must end before the core goes.
        QTRY_VERIFY_WITH_TIMEOUT(!core.env()->modelsLoading, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(core.syncDBService()->currentSync().isFinished(), 30000);
        QVERIFY(core.syncDBService()->isTimerActive());
        const int before = m_office->requestCount();

        QList<ShiftAmount> changes;
        for (int i = 0; i < unsent; ++i)
            changes << amount(QStringLiteral("quit-%1").arg(i));
        QVERIFY(TestSupport::waitFor(core.env()->syncModel.insert(changes)));
        QTRY_COMPARE(core.env()->syncModel.rowCount(), unsent);

        QVERIFY(QMetaObject::invokeMethod(&core, "prepareQuit"));
        if (unsent == 0) {
            QCOMPARE(m_office->requestCount(), before);
            QVERIFY(core.syncDBService()->isTimerActive());
            return;
        }
        // The exchange has ended before prepareQuit returns.
        QCOMPARE(m_office->requestCount(), before + 1);
        QCOMPARE(m_office->requests().last().body.value("shift_amount").toArray().size(), unsent);
        QCOMPARE(scalar(core, QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0")), 0);
        QVERIFY(!core.syncDBService()->isTimerActive());
    }
};

QTEST_GUILESS_MAIN(TestAppCoreSync)
#include "tst_appcoresync.moc"
