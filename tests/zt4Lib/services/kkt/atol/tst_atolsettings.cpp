#include "services/kkt/atol/AtolSettings.h"
#include "services/kkt/base/BluetoothDiscovery.h"
#include "services/kkt/base/Settings.h"
#include "settings/AMenu.h"
#include "support/ScriptedKktDevice.h"

#include <QTest>

namespace {

// A Bluetooth search the test drives by hand.
class FakeDiscovery : public Kkt::BluetoothDiscovery
{
public:
    void start() override {}
    void stop() override {}
};

// The keys the register form itself adds around the ATOL branch.
const QStringList kFormKeys{"uuid", "name", "legal_entity_id", "type", "is_have_cashdraw"};

QJsonObject branchOf(Kkt::Settings &form)
{
    QJsonObject json = form.toJson();
    for (const QString &key : kFormKeys)
        json.remove(key);
    return json;
}

const QJsonObject kAlways{
    {"AutoDisableBluetooth", false},
    {"AutoEnableBluetooth", true},
    {"AutoMeasurementUnit", false},
    {"AutoReconnect", true},
    {"Model", 500},
    {"OfdChannel", 2},
    {"RemoteServerAddr", ""},
    {"RemoteServerConnectionTimeout", 10000},
    {"SilentReboot", 0},
    {"ValidateMarksWithFnmOnly", false},
    {"MergeReceiptItems", 0},
    {"InvertCashDrawerStatus", false},
    {"TimeZone", 0},
};

QJsonObject with(QJsonObject json, const QJsonObject &more)
{
    for (auto it = more.begin(); it != more.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

QString caption(const AMenuItem *item)
{
    return item ? item->value().toString() : QStringLiteral("<no item>");
}

} // namespace

// The ATOL branch of the register form: what a register saves under each
// interface, the machine's ports and the Bluetooth search.
class TestAtolSettings : public QObject
{
    Q_OBJECT
private:
    QStringList m_ports;

private Q_SLOTS:
    void init()
    {
        m_ports.clear();
        AtolSettings::setAvailablePortsSource([this] { return m_ports; });
    }
    void cleanupTestCase() { AtolSettings::setAvailablePortsSource({}); }

    // Saved without a change: the driver's defaults under USB, nothing more.
    void newRegisterSavedUnchanged()
    {
        m_ports = {QStringLiteral("ttyS0")};
        Kkt::Settings form(nullptr, nullptr, new FakeDiscovery);
        form.load();
        QCOMPARE(branchOf(form), with(kAlways, {{"Port", 1}}));
        const AMenu tree = form.settings();
        QCOMPARE(tree.items().at(3).subMenu(QStringLiteral("Атол")).items().first().name(), QStringLiteral("Версия драйвера 10.10.8.0"));
    }

    // Each interface saves its own keys, in the forms the driver reads.
    void interfaces_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QJsonObject>("saved");
        QTest::newRow("USB") << 1 << QStringList{"ttyS0"} << QJsonObject{{"Port", 1}};
        QTest::newRow("COM, first port") << 0 << QStringList{"ttyUSB0", "ttyS0"}
                                         << QJsonObject{{"Port", 0}, {"ComFile", "ttyUSB0"}, {"BaudRate", 115200}, {"Bits", "8"},
                                                        {"StopBits", 0}, {"Parity", 0}};
        QTest::newRow("COM without ports") << 0 << QStringList{}
                                           << QJsonObject{{"Port", 0}, {"ComFile", ""}, {"BaudRate", 115200}, {"Bits", "8"},
                                                          {"StopBits", 0}, {"Parity", 0}};
        QTest::newRow("TCP/IP") << 2 << QStringList{}
                                << QJsonObject{{"Port", 2}, {"IPAddress", "192.168.1.10"}, {"IPPort", "5555"}, {"const_connection", true}};
        QTest::newRow("Bluetooth before any device") << 3 << QStringList{}
                                                     << QJsonObject{{"Port", 3}, {"MACAddress", "FF:FF:FF:FF:FF:FF"}};
    }
    void interfaces()
    {
        QFETCH(int, port);
        QFETCH(QStringList, ports);
        QFETCH(QJsonObject, saved);
        m_ports = ports;
        Kkt::Settings form(nullptr, nullptr, new FakeDiscovery);
        form.load();
        QVERIFY(form.setValueByName(QStringLiteral("Port"), port));
        QCOMPARE(branchOf(form), with(kAlways, saved));
        QCOMPARE(form.settings().byName(QStringLiteral("ComFile"))->menuNames(), ports);
    }

    // Choices map to the driver's values; a saved register comes back as it was.
    void choicesRoundTrip()
    {
        m_ports = {QStringLiteral("ttyS0"), QStringLiteral("ttyS1")};
        Kkt::Settings form(nullptr, nullptr, new FakeDiscovery);
        form.load();
        form.setValueByName(QStringLiteral("Port"), 0);
        for (const auto &[key, value] : QList<QPair<QString, QVariant>>{{"ComFile", "ttyS1"},
                                                                         {"BaudRate", 9600},
                                                                         {"Bits", "7"},
                                                                         {"StopBits", 2},
                                                                         {"Parity", 4},
                                                                         {"Model", 61},
                                                                         {"OfdChannel", 0},
                                                                         {"SilentReboot", 2},
                                                                         {"MergeReceiptItems", 1},
                                                                         {"TimeZone", 11}})
            QVERIFY2(form.setValueByName(key, value), qPrintable(key));
        const QJsonObject saved = form.toJson();
        QCOMPARE(saved.value("BaudRate"), QJsonValue(9600));
        QCOMPARE(saved.value("Bits"), QJsonValue("7"));
        QCOMPARE(saved.value("Model"), QJsonValue(61));
        QCOMPARE(saved.value("TimeZone"), QJsonValue(11));
        QCOMPARE(caption(form.settings().byName(QStringLiteral("TimeZone"))), QStringLiteral("Часовая зона UTC+12"));
        QCOMPARE(caption(form.settings().byName(QStringLiteral("Model"))), QStringLiteral("АТОЛ 30Ф"));

        ScriptedKktDevice stored(QStringLiteral("Касса"));
        stored.uuid = QStringLiteral("k1");
        stored.type = QStringLiteral("atol");
        stored.data = saved;
        Kkt::Settings again(nullptr, nullptr, new FakeDiscovery);
        again.load();
        again.load(&stored);
        QJsonObject expected = saved;
        for (const QString &key : kFormKeys)
            expected.remove(key);
        QCOMPARE(branchOf(again), expected);
    }

    // An edited register keeps a port that is still there; a gone one leaves
    // the first; its Bluetooth address survives the emptied search.
    void editRegister_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("saved");
        QTest::newRow("port still there") << QJsonObject{{"Port", 0}, {"ComFile", "ttyS1"}} << "ComFile" << QJsonValue("ttyS1");
        QTest::newRow("port gone") << QJsonObject{{"Port", 0}, {"ComFile", "ttyACM9"}} << "ComFile" << QJsonValue("ttyS0");
        QTest::newRow("Bluetooth address") << QJsonObject{{"Port", 3}, {"MACAddress", "00:11:22:33:44:55"}} << "MACAddress"
                                           << QJsonValue("00:11:22:33:44:55");
        QTest::newRow("shared TCP/IP") << QJsonObject{{"Port", 2}, {"IPAddress", "10.0.0.5"}, {"const_connection", false}}
                                       << "const_connection" << QJsonValue(false);
    }
    void editRegister()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QString, key);
        QFETCH(QJsonValue, saved);
        m_ports = {QStringLiteral("ttyS0"), QStringLiteral("ttyS1")};
        ScriptedKktDevice stored(QStringLiteral("Касса"));
        stored.type = QStringLiteral("atol");
        stored.data = data;
        Kkt::Settings form(nullptr, nullptr, new FakeDiscovery);
        form.load();
        form.load(&stored);
        QCOMPARE(form.toJson().value(key), saved);
    }

    // Found devices become choices by name; two of one name are both listed
    // and either picks the address found last; an error shows on the item.
    void discoveryEvents()
    {
        auto *discovery = new FakeDiscovery;
        Kkt::Settings form(nullptr, nullptr, discovery);
        form.load();
        form.setValueByName(QStringLiteral("Port"), 3);
        // The form answers a copy of its menu: the item is read from one kept until the next look.
        AMenu shown;
        const auto mac = [&form, &shown] {
            shown = form.settings();
            return shown.byName(QStringLiteral("MACAddress"));
        };
        QVERIFY(mac()->loading());
        QVERIFY(mac()->onlyVariants());
        Q_EMIT discovery->deviceDiscovered(QStringLiteral("ATOL 30F"), QStringLiteral("00:11:22:33:44:55"));
        Q_EMIT discovery->deviceDiscovered(QStringLiteral("ATOL 30F"), QStringLiteral("66:77:88:99:AA:BB"));
        QCOMPARE(mac()->menuNames(), (QStringList{"ATOL 30F", "ATOL 30F"}));
        QCOMPARE(caption(mac()), QStringLiteral("FF:FF:FF:FF:FF:FF"));
        // Both entries share one caption, so both hold the address found last.
        QVERIFY(!form.setValueByName(QStringLiteral("MACAddress"), QStringLiteral("00:11:22:33:44:55")));
        QVERIFY(form.setValueByName(QStringLiteral("MACAddress"), QStringLiteral("66:77:88:99:AA:BB")));
        QCOMPARE(caption(mac()), QStringLiteral("ATOL 30F"));
        QCOMPARE(form.toJson().value("MACAddress"), QJsonValue("66:77:88:99:AA:BB"));

        Q_EMIT discovery->errorOccurred();
        QCOMPARE(mac()->errorText(), QStringLiteral("Не удалось просканировать устройства"));
        QVERIFY(!mac()->loading());
        QCOMPARE(mac()->menuNames().size(), 2);
        Q_EMIT discovery->finished();
        QVERIFY(!mac()->loading());

        // A new search empties the choices but keeps the earlier error.
        form.load();
        QVERIFY(mac()->loading());
        QVERIFY(mac()->menuNames().isEmpty());
        QCOMPARE(mac()->errorText(), QStringLiteral("Не удалось просканировать устройства"));
        form.toJson();
        QVERIFY(!mac()->loading());
    }

    // reset leaves the time zone and the Bluetooth address alone; with no
    // branch set, nothing happens.
    void resetKeepsZoneAndAddress()
    {
        AMenu branch;
        AtolSettings atol(&branch);
        atol.add();
        branch.byName(QStringLiteral("TimeZone"))->setValue(QStringLiteral("Часовая зона UTC+3"));
        branch.byName(QStringLiteral("MACAddress"))->setValue(QStringLiteral("00:11:22:33:44:55"));
        branch.byName(QStringLiteral("Port"))->setValue(QStringLiteral("TCP/IP"));
        branch.byName(QStringLiteral("IPPort"))->setValue(QStringLiteral("6000"));
        branch.byName(QStringLiteral("OfdChannel"))->setValue(QStringLiteral("Не активировать обмен с ОФД средствами драйвера"));
        atol.reset();
        QCOMPARE(branch.byName(QStringLiteral("TimeZone"))->realValue(), QVariant(2));
        QCOMPARE(caption(branch.byName(QStringLiteral("MACAddress"))), QStringLiteral("00:11:22:33:44:55"));
        QCOMPARE(caption(branch.byName(QStringLiteral("Port"))), QStringLiteral("USB"));
        QCOMPARE(branch.byName(QStringLiteral("IPPort"))->realValue(), QVariant(QStringLiteral("5555")));
        QCOMPARE(branch.byName(QStringLiteral("OfdChannel"))->realValue(), QVariant(2));
        QVERIFY(atol.validate());

        AtolSettings unset;
        unset.reset();
        unset.setAvailableSerialPorts();
        unset.setStartSearchBluetooth();
        unset.addBluetoothDevices(QStringLiteral("x"), QStringLiteral("y"));
        QVERIFY(unset.validate());
    }
};

QTEST_MAIN(TestAtolSettings)
#include "tst_atolsettings.moc"
