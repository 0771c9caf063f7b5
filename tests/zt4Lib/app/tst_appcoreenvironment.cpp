#include "app/AppCore.h"
#include "services/acquiring/IAcquiringService.h"
#include "support/DbTestSupport.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The environment service inside the core: filled while the core is built,
// reloaded and refreshed through the environment's signals.
class TestAppCoreEnvironment : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home{DbTestSupport::temporaryDirTemplate()};

    static bool exec(AppCore &core, const QString &sql)
    {
        QSqlQuery query(core.services().dbService->connection());
        return query.exec(sql);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        DbTestSupport::useTemporaryHome(m_home);
        // A database left by an earlier start, with the point's domain in it.
        DBService earlier;
        earlier.run();
        QSqlQuery query(earlier.connection());
        QVERIFY(query.exec(QStringLiteral("INSERT INTO config (key, value) VALUES ('domain', 'acme')")));
    }

    // The services the core starts, seen as their run() calls happen: the log
    // upload first, then the migrations, then the environment loading; after
    // the first exchange the environment again, retention, ..., crash dumps.
    // The query-object factory is never run.
    void environmentIsFilledWhileTheCoreIsBuilt()
    {
        QList<IService *> ran;
        AppCore core([&ran](IService *service) {
            ran << service;
            service->run();
        });
        QCOMPARE(core.env()->domain.value(), QStringLiteral("acme"));
        QVERIFY(!core.env()->terminalUuid.value().isEmpty());
        QVERIFY(core.isReady());

        QVERIFY(core.services().envService);
        QVERIFY(core.services().logicService);
        // The recalculation engine is handed to flows but has nothing to start.
        QVERIFY(core.services().mathCoreService);
        // Log upload first, then the migrations, environment loading and the two access services.
        const AppServices &s = core.services();
        QCOMPARE(ran, (QList<IService *>{static_cast<LogService *>(s.logService), s.dbService, s.envService,
                                         s.userAccessService, s.businessAccessService}));
        QVERIFY(!core.services().envService->isFirstLoad());

        ran.clear();
        QVERIFY(QMetaObject::invokeMethod(&core, "run"));
        // The login service, registers, card terminals, printers, scanners, scales, marking checks, the
        // peers' exchange, drawers, EGAIS reporting, draught-beer marking, customer displays, then diagnostics load in turn.
        QCOMPARE(ran, (QList<IService *>{s.envService, s.apiService, s.rotationDBService, s.kktService, s.acquiringService,
                                         s.printService, s.scanService, s.scaleService, s.markOnlineService,
                                         core.mqttSyncDBService(), s.markOfflineService, s.cashdrawService, s.crashDumpService,
                                         s.docsInBoxEgaisService, s.docsInBoxMarkingService, s.orderScreenAppService,
                                         core.deviceService()}));
        QVERIFY(TestSupport::settlePoolWork());
    }

    // A core started later (the window shows before the database is opened) runs nothing while it
    // is built; start() runs the first wave in the same order, once, and only then reports ready.
    void laterStartRunsTheFirstWaveOnce()
    {
        QList<IService *> ran;
        AppCore core(
            [&ran](IService *service) {
                ran << service;
                service->run();
            },
            AppCore::Start::Later);
        QSignalSpy ready(&core, &AppCore::readyChanged);
        QVERIFY(ran.isEmpty());
        QVERIFY(!core.isReady());
        QVERIFY(!core.property("ready").toBool());
        QVERIFY(core.env()->domain.value().isEmpty());
        QVERIFY(core.services().envService->isFirstLoad());

        bool readAtReady = false;
        connect(&core, &AppCore::readyChanged, this,
                [&] { readAtReady = core.env()->domain.value() == QLatin1String("acme"); });
        core.start();
        const AppServices &s = core.services();
        QCOMPARE(ran, (QList<IService *>{static_cast<LogService *>(s.logService), s.dbService, s.envService,
                                         s.userAccessService, s.businessAccessService}));
        QVERIFY(core.isReady());
        QCOMPARE(ready.count(), 1);
        QVERIFY(readAtReady);

        ran.clear();
        core.start();
        QVERIFY(ran.isEmpty());
        QCOMPARE(ready.count(), 1);
        QVERIFY(TestSupport::settlePoolWork());
    }

    void environmentSignalsReachTheService()
    {
        AppCore core;
        AppEnv *env = core.env();
        QVERIFY(exec(core, QStringLiteral("INSERT INTO config (key, value) VALUES ('domain', 'renamed')")));
        Q_EMIT env->updateEnv();
        QTRY_COMPARE(env->domain.value(), QStringLiteral("renamed"));

        Shift open;
        open.uuid = QStringLiteral("s-1");
        open.type = Shift::GENERAL_TYPE;
        open.created_at = 1700000000;
        open.updated_at = 100;
        env->generalShift.set(open);
        QVERIFY(exec(core, QStringLiteral("INSERT INTO shift (uuid, type, number, created_at, updated_at) "
                                          "VALUES ('s-1', 'general', 3, 1700000000, 200)")));
        Q_EMIT env->updateEnvEntity(QStringLiteral("shift"));
        QTRY_COMPARE(env->generalShift.value().updated_at, 200);
        QCOMPARE(env->generalShift.value().number, 3);
    }
};

QTEST_GUILESS_MAIN(TestAppCoreEnvironment)
#include "tst_appcoreenvironment.moc"
