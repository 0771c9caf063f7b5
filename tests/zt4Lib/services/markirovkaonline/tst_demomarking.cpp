#include "env/AppEnv.h"
#include "services/markirovkaonline/DemoMarking.h"
#include "support/MigratedPointDatabase.h"
#include "support/TestSupport.h"

#include <QTest>

// The demonstration run's marking: every legal entity of the point checks its
// codes online and has a local module, also those the first exchange brings
// after the start; what a legal entity has already stays.
class TestDemoMarking : public QObject
{
    Q_OBJECT

    static bool addLegalEntity(TestSupport::MigratedPointDatabase &db, int id, const QString &name)
    {
        return db.exec(QStringLiteral("INSERT INTO legal_entity (id, uuid, name, created_at, updated_at) VALUES (?, ?, ?, 1, 1)"),
                       {id, QStringLiteral("le-%1").arg(id), name});
    }

    static QString storedConfig(TestSupport::MigratedPointDatabase &db, const QString &key)
    {
        return db.rows(QStringLiteral("SELECT value FROM config WHERE key = '%1'").arg(key)).value(0);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void everyLegalEntityChecksOnlineAndAtItsModule()
    {
        TestSupport::MigratedPointDatabase db;
        QVERIFY(db.isValid());
        AppEnv env;
        // Nothing loaded yet: nothing written.
        DemoMarking::provide(&env);
        QVERIFY(env.markirovkaOnlineConfig.value().instances.isEmpty());

        QVERIFY(addLegalEntity(db, 1, QStringLiteral("ООО «Демо»")));
        QVERIFY(TestSupport::waitFor(env.legalEntityModel.update()));
        // The back office's entry for the first legal entity stays as sent.
        env.markirovkaOnlineConfig.set(MarkirovkaOnlineConfig({{"1", QJsonObject{{"is_active", true}, {"x-api-key", "own-key"}}}}));
        DemoMarking::provide(&env);
        QCOMPARE(env.markirovkaOnlineConfig.value().instances.size(), 1);
        QCOMPARE(env.markirovkaOfflineConfig.value().instances.value(1).ip, QStringLiteral("127.0.0.1"));

        QVERIFY(addLegalEntity(db, 2, QStringLiteral("Бар")));
        QVERIFY(TestSupport::waitFor(env.legalEntityModel.update()));
        DemoMarking::provide(&env);
        const MarkirovkaOnlineConfig online = env.markirovkaOnlineConfig.value();
        QCOMPARE(online.instances.size(), 2);
        QCOMPARE(online.instance(1).xApiKey, QStringLiteral("own-key"));
        QVERIFY(online.instance(2).isActive);
        QCOMPARE(online.instance(2).xApiKey, QStringLiteral("demo-api-key"));
        const MarkirovkaOfflineConfig offline = env.markirovkaOfflineConfig.value();
        QCOMPARE(offline.instances.size(), 2);
        for (int id : {1, 2}) {
            QVERIFY(offline.instance(id).isActive);
            QCOMPARE(offline.instance(id).port, 5995);
            QCOMPARE(offline.instance(id).login, QStringLiteral("admin"));
        }

        // Stored as well, for the next start.
        QTRY_VERIFY(MarkirovkaOnlineConfig(QJsonDocument::fromJson(storedConfig(db, online.name()).toUtf8()).object())
                        .instances.size() == 2);
        const MarkirovkaOnlineConfig stored(QJsonDocument::fromJson(storedConfig(db, online.name()).toUtf8()).object());
        QCOMPARE(stored.instance(1).xApiKey, QStringLiteral("own-key"));
        QTRY_VERIFY(MarkirovkaOfflineConfig(QJsonDocument::fromJson(storedConfig(db, offline.name()).toUtf8()).object())
                        .instances.size() == 2);
        TestSupport::settlePoolWork();
    }
};

QTEST_GUILESS_MAIN(TestDemoMarking)
#include "tst_demomarking.moc"
