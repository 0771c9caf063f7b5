#include "services/device/NativeSerialPort.h"
#include "services/kkt/base/BluetoothDiscovery.h"
#include "services/scanner/BluetoothScannerDevice.h"
#include "services/scanner/ComScannerDevice.h"
#include "services/scanner/KeyboardScannerDevice.h"
#include "services/scanner/ScanSettings.h"
#include "support/SettingsFixtures.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The Bluetooth search as the test plays it.
class PlayedDiscovery : public Kkt::BluetoothDiscovery
{
public:
    using Kkt::BluetoothDiscovery::BluetoothDiscovery;
    int starts = 0;
    int stops = 0;
    void start() override { ++starts; }
    void stop() override { ++stops; }
};

using SettingsFixtures::editRow;

} // namespace

// The scanner form: what it saves per connection kind, what it refuses, and
// how it keeps the serial ports and Bluetooth devices fresh.
class TestScanSettings : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScanSettings> m_form;
    PlayedDiscovery *m_discovery = nullptr;
    QStringList m_machinePorts;

    void usePorts(const QStringList &extra)
    {
        if (extra.isEmpty())
            qunsetenv("ZT4_SERIAL_PORTS");
        else
            qputenv("ZT4_SERIAL_PORTS", extra.join(':').toUtf8());
    }

    QString errorOf(const QString &caption) const
    {
        for (int row = 0; row < m_form->rowCount(); ++row) {
            const QModelIndex index = m_form->index(row);
            if (index.data(ZTRecursiveSettingsModel::NameRole).toString() == caption)
                return index.data(ZTRecursiveSettingsModel::ErrorTextRole).toString();
        }
        return QStringLiteral("<no row>");
    }

    QVariant valueOf(const QString &caption) const
    {
        for (int row = 0; row < m_form->rowCount(); ++row) {
            const QModelIndex index = m_form->index(row);
            if (index.data(ZTRecursiveSettingsModel::NameRole).toString() == caption)
                return index.data(ZTRecursiveSettingsModel::ValueRole);
        }
        return {};
    }

    QStringList optionsOf(const QString &caption) const
    {
        for (int row = 0; row < m_form->rowCount(); ++row) {
            const QModelIndex index = m_form->index(row);
            if (index.data(ZTRecursiveSettingsModel::NameRole).toString() == caption)
                return index.data(ZTRecursiveSettingsModel::OptionsRole).toStringList();
        }
        return {};
    }

    static std::unique_ptr<IScannerDevice> stored(const QString &type, const QString &name, const QJsonObject &data)
    {
        std::unique_ptr<IScannerDevice> device;
        if (type == "com")
            device = std::make_unique<ComScannerDevice>(data);
        else if (type == "keyboard")
            device = std::make_unique<KeyboardScannerDevice>(data);
        else
            device = std::make_unique<BluetoothScannerDevice>(data);
        device->uuid = "uuid-" + name;
        device->name = name;
        device->type = type;
        device->data = data;
        return device;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        qunsetenv("ZT4_SERIAL_PORTS");
        m_machinePorts = NativeSerialPort::instance()->availablePorts();
    }

    void init()
    {
        usePorts({});
        m_discovery = new PlayedDiscovery;
        m_form = std::make_unique<ScanSettings>(nullptr, m_discovery);
    }

    void cleanup()
    {
        m_form.reset();
        usePorts({});
    }

    void savedJsonPerConnectionKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("constConnect");
        QTest::addColumn<QStringList>("keys");
        const QStringList com{"uuid", "name", "type", "port", "baud_rate", "data_bits", "stop_bits", "scan_timeout",
                              "const_connect"};
        QTest::newRow("keyboard") << "HID-устройство" << true << QStringList{"uuid", "name", "type", "press_timeout"};
        QTest::newRow("serial kept connected") << "COM-порт" << true << com;
        QTest::newRow("serial polled") << "COM-порт" << false << (QStringList(com) << "connect_timeout");
        QTest::newRow("bluetooth") << "Bluetooth" << true << QStringList{"uuid", "name", "type", "bluetooth_address"};
    }

    void savedJsonPerConnectionKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, constConnect);
        QFETCH(QStringList, keys);
        usePorts({"/tmp/ttyScanA"});
        m_form->load();
        QVERIFY(editRow(m_form.get(), "Тип подключения", kind));
        if (!constConnect)
            QVERIFY(editRow(m_form.get(), "Постоянно подключение", false));
        const QJsonObject json = m_form->toJson();
        QStringList saved = json.keys();
        saved.sort();
        keys.sort();
        QCOMPARE(saved, keys);
        QCOMPARE(json.value("uuid").toString(), QString());
        QCOMPARE(json.value("name").toString(), QStringLiteral("Сканер"));
        if (kind == "HID-устройство") {
            QCOMPARE(json.value("type").toString(), QStringLiteral("keyboard"));
            QCOMPARE(json.value("press_timeout"), QJsonValue(50));
        } else if (kind == "COM-порт") {
            QCOMPARE(json.value("type").toString(), QStringLiteral("com"));
            QCOMPARE(json.value("port").toString(), m_machinePorts.value(0, "/tmp/ttyScanA"));
            QCOMPARE(json.value("baud_rate").toString(), QStringLiteral("115200"));
            QCOMPARE(json.value("data_bits").toString(), QStringLiteral("8"));
            QCOMPARE(json.value("stop_bits").toString(), QStringLiteral("1"));
            QCOMPARE(json.value("scan_timeout"), QJsonValue(0));
            QCOMPARE(json.value("const_connect"), QJsonValue(constConnect));
            if (!constConnect)
                QCOMPARE(json.value("connect_timeout").toString(), QStringLiteral("1500"));
        }
    }

    void validation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << false << "Имя не может быть пустым";
        QTest::newRow("taken") << "Сканер" << false << "Имя уже занято";
        QTest::newRow("the edited scanner's own") << "Сканер" << true << "";
        QTest::newRow("blanks are a name") << "   " << false << "";
        QTest::newRow("letter case differs") << "сканер" << false << "";
    }

    void validation()
    {
        QFETCH(QString, name);
        QFETCH(bool, editing);
        QFETCH(QString, error);
        const auto existing = stored("keyboard", "Сканер", {});
        const QList<IScannerDevice *> list{existing.get()};
        if (editing)
            m_form->load(existing.get());
        else
            m_form->load();
        QVERIFY(editRow(m_form.get(), "Название", name));
        QCOMPARE(m_form->validate(list), error.isEmpty());
        QCOMPARE(errorOf("Название"), error);
        QVERIFY(!m_form->isExistName({}, name, QString()));
    }

    // A Bluetooth scanner needs a device; the search lists named devices only
    // and keeps what it found when it fails.
    void bluetoothDevices()
    {
        m_form->load();
        QCOMPARE(m_discovery->starts, 1);
        QVERIFY(editRow(m_form.get(), "Тип подключения", "Bluetooth"));
        QVERIFY(!m_form->validate({}));
        QCOMPARE(errorOf("Устройство"), QStringLiteral("Устройство не может быть пустым"));

        Q_EMIT m_discovery->deviceDiscovered(QString(), "AA:BB:CC:DD:EE:00");
        Q_EMIT m_discovery->deviceDiscovered("Scanner X", "AA:BB:CC:DD:EE:01");
        Q_EMIT m_discovery->errorOccurred();
        QCOMPARE(optionsOf("Устройство"), QStringList({"Scanner X"}));
        QCOMPARE(errorOf("Устройство"), QStringLiteral("Не удалось просканировать устройства"));

        QVERIFY(editRow(m_form.get(), "Устройство", "Scanner X"));
        QVERIFY(m_form->validate({}));
        const QJsonObject json = m_form->toJson();
        QCOMPARE(m_discovery->stops, 1);
        const QJsonObject device = json.value("bluetooth_address").toObject();
        QCOMPARE(device.value("mac").toString(), QStringLiteral("AA:BB:CC:DD:EE:01"));
        QCOMPARE(device.value("name").toString(), QStringLiteral("Scanner X"));
        QVERIFY(device.value("uuid").toString().startsWith('{'));
        // The device builds its target from exactly this object.
        BluetoothScannerDevice scanner(json);
        QCOMPARE(scanner.address(), QStringLiteral("AA:BB:CC:DD:EE:01"));

        // Editing keeps the stored device, though the new search has found nothing yet.
        const auto existing = stored("bluetooth", "BLE", json);
        m_form->load(existing.get());
        QVERIFY(m_form->validate({existing.get()}));
        QCOMPARE(m_form->toJson().value("bluetooth_address").toObject(), device);
    }

    // An edited serial scanner shows its port when present, else the first one;
    // the other stored settings come back as they were.
    void editingASerialScanner_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("shown");
        QTest::newRow("present") << "/tmp/ttyScanB" << "/tmp/ttyScanB";
        QTest::newRow("absent") << "/tmp/ttyGone" << "";
    }

    void editingASerialScanner()
    {
        QFETCH(QString, port);
        QFETCH(QString, shown);
        usePorts({"/tmp/ttyScanA", "/tmp/ttyScanB"});
        const QStringList ports = m_machinePorts + QStringList{"/tmp/ttyScanA", "/tmp/ttyScanB"};
        if (shown.isEmpty())
            shown = ports.first();
        const auto existing = stored("com", "COM", {{"port", port}, {"baud_rate", "9600"}, {"data_bits", "7"},
                                                   {"const_connect", false}, {"connect_timeout", "700"},
                                                   {"scan_timeout", "100"}});
        m_form->load(existing.get());
        const QJsonObject json = m_form->toJson();
        QCOMPARE(json.value("uuid").toString(), QStringLiteral("uuid-COM"));
        QCOMPARE(json.value("port").toString(), shown);
        QCOMPARE(json.value("baud_rate").toString(), QStringLiteral("9600"));
        QCOMPARE(json.value("data_bits").toString(), QStringLiteral("7"));
        QCOMPARE(json.value("const_connect"), QJsonValue(false));
        QCOMPARE(json.value("connect_timeout").toString(), QStringLiteral("700"));
        QCOMPARE(json.value("scan_timeout").toString(), QStringLiteral("100"));

        // A new scanner after that: the defaults, but the switch stays as it was.
        m_form->load();
        const QJsonObject fresh = m_form->toJson();
        QCOMPARE(fresh.value("uuid").toString(), QString());
        QCOMPARE(fresh.value("baud_rate").toString(), QStringLiteral("115200"));
        QCOMPARE(fresh.value("const_connect"), QJsonValue(false));
        QCOMPARE(fresh.value("connect_timeout").toString(), QStringLiteral("1500"));
    }

    // The port list is read every 1500 ms; the choices and rows are rebuilt only when it changed.
    void portsAreRebuiltOnlyOnChange()
    {
        usePorts({"/tmp/ttyScanA", "/tmp/ttyScanB"});
        m_form->load();
        QVERIFY(m_form->isUpdating());
        QCOMPARE(optionsOf("COM-порт"), m_machinePorts + QStringList({"/tmp/ttyScanA", "/tmp/ttyScanB"}));
        QVERIFY(editRow(m_form.get(), "COM-порт", "/tmp/ttyScanB"));
        QSignalSpy resets(m_form.get(), &QAbstractItemModel::modelReset);

        QVERIFY(QMetaObject::invokeMethod(m_form.get(), "updatePort"));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(valueOf("COM-порт").toString(), QStringLiteral("/tmp/ttyScanB"));

        // Another order is a change too; the first port is selected.
        usePorts({"/tmp/ttyScanB", "/tmp/ttyScanA"});
        QVERIFY(QMetaObject::invokeMethod(m_form.get(), "updatePort"));
        QCOMPARE(resets.size(), 1);
        QCOMPARE(optionsOf("COM-порт"), m_machinePorts + QStringList({"/tmp/ttyScanB", "/tmp/ttyScanA"}));
        QCOMPARE(valueOf("COM-порт").toString(), (m_machinePorts + QStringList{"/tmp/ttyScanB"}).first());

        // A port plugged in is seen by the timer itself.
        usePorts({"/tmp/ttyScanB", "/tmp/ttyScanA", "/tmp/ttyScanC"});
        QTRY_COMPARE_WITH_TIMEOUT(resets.size(), 2, 30000);

        // After saving nothing refreshes until the next load.
        m_form->toJson();
        QVERIFY(!m_form->isUpdating());
        m_form->load();
        QVERIFY(m_form->isUpdating());
        m_form->stopUpdater();
        QVERIFY(!m_form->isUpdating());
        QCOMPARE(m_discovery->stops, 2);
    }

    void noSerialPortIsNoError()
    {
        if (!m_machinePorts.isEmpty())
            QSKIP("this machine has serial ports of its own");
        m_form->load();
        QCOMPARE(m_form->toJson().value("port"), QJsonValue(QString()));
        QVERIFY(m_form->validate({}));
    }
};

QTEST_MAIN(TestScanSettings)
#include "tst_scansettings.moc"
