#include "models/LegalEntityModel.h"
#include "services/kkt/base/BluetoothDiscovery.h"
#include "services/kkt/base/Settings.h"
#include "support/MigratedPointDatabase.h"
#include "support/ScriptedKktDevice.h"

#include <QTest>

using Kkt::IDevice;
using Kkt::Settings;
using TestSupport::MigratedPointDatabase;

namespace {

// A Bluetooth search the test drives by hand.
class FakeDiscovery : public Kkt::BluetoothDiscovery
{
public:
    int starts = 0;
    int stops = 0;
    void start() override { ++starts; }
    void stop() override { ++stops; }
};

} // namespace

// The register form over two legal entities, A (id 5, first) and B (id 7).
class TestKktSettings : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<LegalEntityModel> m_legal;
    QList<ScriptedKktDevice *> m_devices;

    ScriptedKktDevice *device(const QString &uuid, const QString &name, int legalEntity)
    {
        auto *d = new ScriptedKktDevice(name);
        d->uuid = uuid;
        d->legal_entity_id = legalEntity;
        d->type = QStringLiteral("atol");
        m_devices << d;
        return d;
    }
    QList<IDevice *> devices() const
    {
        QList<IDevice *> list;
        for (ScriptedKktDevice *d : m_devices)
            list << d;
        return list;
    }
    static QString errorOf(const Settings &form, const QString &name)
    {
        const AMenu tree = form.settings();
        const AMenuItem *item = tree.byName(name);
        return item ? item->errorText() : QStringLiteral("<no item>");
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<MigratedPointDatabase>();
        QVERIFY(m_db->exec("INSERT INTO legal_entity (id, uuid, name, created_at, updated_at) VALUES (5, 'a', 'A', 1, 1)"));
        QVERIFY(m_db->exec("INSERT INTO legal_entity (id, uuid, name, created_at, updated_at) VALUES (7, 'b', 'B', 1, 1)"));
        m_legal = std::make_unique<LegalEntityModel>();
        QFuture<void> loaded = m_legal->update();
        QTRY_VERIFY(loaded.isFinished());
        QCOMPARE(m_legal->rowCount(), 2);
    }
    void cleanup()
    {
        qDeleteAll(m_devices);
        m_devices.clear();
        m_legal.reset();
        m_db.reset();
    }

    // A new register starts at its presets on the first legal entity, with
    // the ATOL connection items.
    void newRegister()
    {
        auto *discovery = new FakeDiscovery;
        Settings form(m_legal.get(), nullptr, discovery);
        form.load();
        QCOMPARE(discovery->starts, 1);
        const QJsonObject json = form.toJson();
        QCOMPARE(json.value("uuid").toString(), QString());
        QCOMPARE(json.value("name").toString(), QStringLiteral("ККТ"));
        QCOMPARE(json.value("type").toString(), QStringLiteral("atol"));
        QCOMPARE(json.value("is_have_cashdraw"), QJsonValue(false));
        QCOMPARE(json.value("legal_entity_id").toInt(), 5);
        // USB keeps the connection: only TCP/IP saves const_connection.
        QVERIFY(json.contains("Port") && !json.contains("const_connection"));
        QVERIFY(!json.contains("address"));
        // The hidden uuid is never a row.
        for (int row = 0; row < form.rowCount(); ++row)
            QVERIFY(form.data(form.index(row), ZTRecursiveSettingsModel::NameRole).toString() != QStringLiteral("uuid"));
    }

    void validate_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("legalEntity");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("legalError");
        // An existing register "Бар" (uuid "bar") on A.
        QTest::newRow("name taken") << "" << "Бар" << 7 << false << "Имя уже занято" << "";
        QTest::newRow("own name") << "bar" << "Бар" << 5 << true << "" << "";
        QTest::newRow("letter case differs") << "" << "бар" << 7 << true << "" << "";
        QTest::newRow("trailing blank differs") << "" << "Бар " << 7 << true << "" << "";
        QTest::newRow("legal entity taken") << "" << "Зал" << 5 << false << "" << "Юр.лицо уже занято";
        QTest::newRow("both fail") << "" << "Бар" << 5 << false << "Имя уже занято" << "Юр.лицо уже занято";
        QTest::newRow("empty name") << "" << "" << 7 << false << "Имя не может быть пустым" << "";
    }
    void validate()
    {
        QFETCH(QString, uuid);
        QFETCH(QString, name);
        QFETCH(int, legalEntity);
        QFETCH(bool, valid);
        QFETCH(QString, nameError);
        QFETCH(QString, legalError);
        device(QStringLiteral("bar"), QStringLiteral("Бар"), 5);
        Settings form(m_legal.get(), nullptr, new FakeDiscovery);
        form.load();
        form.setValueByName("uuid", uuid);
        form.setValueByName("name", name);
        form.setValueByName("legal_entity_id", legalEntity);
        QCOMPARE(form.validate(devices()), valid);
        QCOMPARE(errorOf(form, "name"), nameError);
        QCOMPARE(errorOf(form, "legal_entity_id"), legalError);
    }

    // Only the chosen type's part is checked.
    void typeParts()
    {
        Settings form(m_legal.get(), nullptr, new FakeDiscovery);
        form.load();
        form.setValueByName("address", QString());
        QVERIFY(form.validate({}));
        form.setValueByName("type", QStringLiteral("kassatka"));
        QVERIFY(!form.validate({}));
        QCOMPARE(errorOf(form, "address"), QStringLiteral("Не задан адрес"));
        form.setValueByName("address", QStringLiteral("http://10.0.0.2"));
        form.setValueByName("cloud_kkt", true);
        QVERIFY(!form.validate({}));
        QCOMPARE(errorOf(form, "name_device"), QStringLiteral("Не задано имя устройства"));
        QCOMPARE(errorOf(form, "user_id"), QStringLiteral("Не задан id пользователя"));
        QCOMPARE(form.toJson().value("type").toString(), QStringLiteral("kassatka"));
        QVERIFY(form.toJson().contains("address") && !form.toJson().contains("Port"));
    }

    // The Kassatka part: defaults for a new register, the cloud branch saved
    // only while switched on, every faulty item marked in one pass.
    void kassatkaPart()
    {
        Settings form(m_legal.get(), nullptr, new FakeDiscovery);
        form.load();
        form.setValueByName("type", QStringLiteral("kassatka"));
        form.setValueByName("cloud_kkt", true);
        form.setValueByName("user_id", QStringLiteral("u-1"));
        form.setValueByName("certificate", QStringLiteral("/etc/kassatka/client.pem"));
        form.setValueByName("operator_password", 4);
        // A new register: the defaults come back, the cloud switch keeps its state.
        form.load();
        form.setValueByName("type", QStringLiteral("kassatka"));
        QJsonObject json = form.toJson();
        QCOMPARE(json.value("address").toString(), QStringLiteral("http://192.168.1.10"));
        QCOMPARE(json.value("cloud_kkt"), QJsonValue(true));
        QCOMPARE(json.value("user_id").toString(), QString());
        QCOMPARE(json.value("certificate").toString(), QString());
        QCOMPARE(json.value("operator_password").toInt(), 1);
        QCOMPARE(json.value("admin_password").toInt(), 30);

        // Cloud on with nothing filled in: all three items marked at once.
        form.setValueByName("address", QString());
        QVERIFY(!form.validate({}));
        QCOMPARE(errorOf(form, "address"), QStringLiteral("Не задан адрес"));
        QCOMPARE(errorOf(form, "name_device"), QStringLiteral("Не задано имя устройства"));
        QCOMPARE(errorOf(form, "user_id"), QStringLiteral("Не задан id пользователя"));
        // Spaces are an address; a cloud register needs no certificate or key.
        form.setValueByName("address", QStringLiteral("   "));
        form.setValueByName("user_id", QStringLiteral("u-1"));
        form.setValueByName("name_device", QStringLiteral("Бар"));
        QVERIFY(form.validate({}));

        // Switched off, only the address matters and the cloud keys are not saved.
        form.setValueByName("cloud_kkt", false);
        form.setValueByName("user_id", QString());
        QVERIFY(form.validate({}));
        json = form.toJson();
        for (const char *key : {"user_id", "name_device", "certificate", "private_key"})
            QVERIFY2(!json.contains(QLatin1String(key)), key);
        QVERIFY(json.contains("address") && json.contains("cloud_kkt") && json.contains("admin_password"));
    }

    // Editing fills the form from the register; a key its settings lack keeps
    // the item's value, and a legal entity no longer loaded leaves the first.
    void editRegister()
    {
        ScriptedKktDevice *d = device(QStringLiteral("k1"), QStringLiteral("Касса"), 99);
        d->type = QStringLiteral("kassatka");
        d->data = QJsonObject{{"address", "http://10.0.0.9"}, {"unknown_key", 1}};
        Settings form(m_legal.get(), nullptr, new FakeDiscovery);
        form.load();
        form.setValueByName("is_have_cashdraw", true);
        form.load(d);
        const QJsonObject json = form.toJson();
        QCOMPARE(json.value("uuid").toString(), QStringLiteral("k1"));
        QCOMPARE(json.value("name").toString(), QStringLiteral("Касса"));
        QCOMPARE(json.value("type").toString(), QStringLiteral("kassatka"));
        QCOMPARE(json.value("address").toString(), QStringLiteral("http://10.0.0.9"));
        QCOMPARE(json.value("is_have_cashdraw"), QJsonValue(true));
        QCOMPARE(json.value("legal_entity_id").toInt(), 5);
        QVERIFY(!json.contains("unknown_key"));
    }

    // The search fills the ATOL device choices; with no adapter its error
    // shows on that item and the busy mark goes.
    void bluetoothSearch()
    {
        auto *discovery = new FakeDiscovery;
        Settings form(m_legal.get(), nullptr, discovery);
        form.load();
        form.setValueByName("Port", 3);
        QVERIFY(form.settings().byName("MACAddress")->loading());
        Q_EMIT discovery->deviceDiscovered(QStringLiteral("ATOL 30F"), QStringLiteral("00:11:22:33:44:55"));
        QCOMPARE(form.settings().byName("MACAddress")->menuNames(), QStringList{"ATOL 30F"});
        Q_EMIT discovery->errorOccurred();
        QCOMPARE(errorOf(form, "MACAddress"), QStringLiteral("Не удалось просканировать устройства"));
        QVERIFY(!form.settings().byName("MACAddress")->loading());
        form.stopUpdater();
        QCOMPARE(discovery->stops, 1);
    }
};

QTEST_MAIN(TestKktSettings)
#include "tst_kktsettings.moc"
