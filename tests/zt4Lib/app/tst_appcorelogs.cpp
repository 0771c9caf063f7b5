#include "app/AppCore.h"
#include "core/Logger.h"

#include "support/DbTestSupport.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

// The core's part in logging, uploads and crash dumps.
class TestAppCoreLogs : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir home{DbTestSupport::temporaryDirTemplate()};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        DbTestSupport::useTemporaryHome(home);
    }

    void logServiceRunsFirstAndOwnsTheHooks()
    {
        {
            // The log service runs before any other, so the start-up's own lines are stored.
            QList<IService *> ran;
            AppCore core([&ran](IService *service) {
                ran << service;
                service->run();
            });
            const AppServices &services = core.services();
            QVERIFY(services.logService);
            QVERIFY(services.crashDumpService);
            QVERIFY(!ran.isEmpty());
            QCOMPARE(ran.first(), static_cast<IService *>(static_cast<LogService *>(services.logService)));
            QVERIFY(!ran.contains(services.crashDumpService));
            // Going offline ends the first exchange, which starts the second wave.
            core.env()->isOnline.set(false);
            QVERIFY(ran.contains(services.crashDumpService));
            QVERIFY(TestSupport::settlePoolWork());
            QCOMPARE(ILogService::instance.load(), services.logService);
            QVERIFY(services.logService->hooksInstalled());
            QVERIFY(Logger::writeToDb == &ILogService::messageHandlerV2);
            QVERIFY(QFileInfo::exists(LogWriter::databasePath()));
        }
        QCOMPARE(ILogService::instance.load(), nullptr);
        QVERIFY(Logger::writeToDb == nullptr);
    }

    void relaysAndForwards()
    {
        AppCore core;
        core.env()->isOnline.set(false);
        QSignalSpy pushes(&core, &AppCore::push);
        Q_EMIT core.services().logService->push(PushType::Attention, QStringLiteral("из журнала"));
        Q_EMIT core.services().crashDumpService->push(PushType::Error, QStringLiteral("из дампов"));
        // Uploads fail on pool threads: their notices cross to the GUI thread.
        LogService *logService = static_cast<LogService *>(core.services().logService);
        QFuture<void> fromPool =
            QtConcurrent::run([logService] { Q_EMIT logService->push(PushType::Attention, QStringLiteral("с пула")); });
        fromPool.waitForFinished();
        QTRY_COMPARE(pushes.count(), 3);
        QCOMPARE(pushes.at(0), (QList<QVariant>{3, QStringLiteral("из журнала")}));
        QCOMPARE(pushes.at(1), (QList<QVariant>{1, QStringLiteral("из дампов")}));
        QCOMPARE(pushes.at(2), (QList<QVariant>{3, QStringLiteral("с пула")}));

        core.setWindowSize(1280, 800, 96, 2);
        QCOMPARE(core.api()->windowSize(), (QList<double>{1280, 800, 96, 2}));

        // The client takes its address from the environment.
        core.env()->domain.set(QStringLiteral("acme"));
        QCOMPARE(core.api()->buildUrl(QStringLiteral("/logs")).host(), QStringLiteral("acme.zentor.ru"));
        core.env()->host.set(QStringLiteral("127.0.0.1:9"));
        core.env()->useHttps.set(false);
        QCOMPARE(core.api()->buildUrl(QStringLiteral("/logs")).toString(),
                 QStringLiteral("http://127.0.0.1:9/terminal/v1/logs"));
        // Going offline started the second wave; its purge and reloads end before the core does.
        QVERIFY(TestSupport::settlePoolWork());
    }
};

QTEST_MAIN(TestAppCoreLogs)
#include "tst_appcorelogs.moc"
