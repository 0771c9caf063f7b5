#include "support/KktServiceFixtures.h"

#include "env/configs/BuiltInSettings.h"
#include "services/kkt/DemoRegisters.h"
#include "services/kkt/base/Factory.h"
#include "services/kkt/mock/MockKktDevice.h"

#include <QSettings>
#include <QTest>

using namespace TestSupport;

// The demonstration run's switch and the simulated registers it adds.
class TestDemoRegisters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requested_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("requested");
        QTest::newRow("switch") << QStringList{"zt4App", "--demo-registers"} << QString() << true;
        QTest::newRow("setting") << QStringList{"zt4App"} << QStringLiteral("true") << true;
        QTest::newRow("setting off") << QStringList{"zt4App"} << QStringLiteral("false") << false;
        QTest::newRow("neither") << QStringList{"zt4App"} << QString() << false;
    }

    void requested()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setting);
        QFETCH(bool, requested);
        if (setting.isEmpty())
            QSettings().remove(Kkt::DemoRegisters::settingKey);
        else
            QSettings().setValue(Kkt::DemoRegisters::settingKey, setting);
        QCOMPARE(Kkt::DemoRegisters::requested(arguments), requested);
        QSettings().remove(Kkt::DemoRegisters::settingKey);
    }

    void everyLegalEntityWithoutARegisterGetsASimulatedOne()
    {
        KktServiceFixture f;
        for (const auto &[id, name] : {std::pair{5, "ООО «Ромашка»"}, std::pair{7, "ИП Петров"}, std::pair{9, "ИП Сидоров"}}) {
            QSqlQuery insert(f.db->db());
            insert.prepare(QStringLiteral("INSERT INTO legal_entity (id, uuid, name, created_at, updated_at) VALUES (?, ?, ?, 1, 1)"));
            insert.addBindValue(id);
            insert.addBindValue(QStringLiteral("le-%1").arg(id));
            insert.addBindValue(QString::fromUtf8(name));
            QVERIFY(insert.exec());
        }
        QVERIFY(KktServiceFixture::finish(f.env->legalEntityModel.update()));
        f.addDevice(QStringLiteral("r1"), QStringLiteral("Бар"), 7);
        // The terminal the back office named: the registers made are its own.
        f.service->factory()->setTerminalUserId(3);

        QVERIFY(KktServiceFixture::finish(Kkt::DemoRegisters::provide(f.service->factory(), f.env.get())));
        QVERIFY(f.env->useMock.value());
        Kkt::Factory *factory = f.service->factory();
        QTRY_COMPARE(factory->size(), 3);
        QCOMPARE(factory->kktByLegalEntity(7)->uuid, QStringLiteral("r1"));
        for (int entity : {5, 9}) {
            Kkt::IDevice *device = factory->kktByLegalEntity(entity);
            QVERIFY(device);
            QVERIFY(qobject_cast<Mock::KktDevice *>(device));
            QCOMPARE(device->type, QStringLiteral("atol"));
            QCOMPARE(device->data.value(QStringLiteral("is_mock")).toBool(), true);
        }
        // Run again, nothing more is added: its future ends only once every register it
        // saves is listed, so a stray save would show now.
        QVERIFY(KktServiceFixture::finish(Kkt::DemoRegisters::provide(factory, f.env.get())));
        QCOMPARE(factory->size(), 3);

        // Saved: a reload brings them back as simulated registers.
        QVERIFY(KktServiceFixture::finish(factory->update()));
        QTRY_COMPARE(factory->size(), 2);
        QVERIFY(qobject_cast<Mock::KktDevice *>(factory->kktByLegalEntity(5)));
        QVERIFY(qobject_cast<Mock::KktDevice *>(factory->kktByLegalEntity(9)));
        // Each carries a cash drawer, so the finance page lists one per register.
        QVERIFY(factory->kktByLegalEntity(5)->isHaveCashDraw());
        QVERIFY(factory->kktByLegalEntity(9)->isHaveCashDraw());
    }
};

QTEST_GUILESS_MAIN(TestDemoRegisters)
#include "tst_demoregisters.moc"
