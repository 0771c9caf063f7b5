#include "services/scanner/BluetoothScannerDevice.h"
#include "support/TestSupport.h"

#include <QBluetoothAddress>
#include <QSignalSpy>
#include <QTest>

namespace {

using Property = QLowEnergyCharacteristic::PropertyType;

// A peripheral as the scanner's link sees it: services with their
// characteristics, and the descriptor writes the scanner makes.
class FakeLink : public BleLink
{
    Q_OBJECT
public:
    using BleLink::BleLink;

    QBluetoothDeviceInfo target;
    QMap<QBluetoothUuid, QList<Characteristic>> peripheral;
    QList<QBluetoothUuid> detailsAsked;
    // service / characteristic / descriptor = value
    QStringList writes;
    int connects = 0;
    bool up = false;

    void connectToDevice() override { ++connects; }
    void discoverServices() override { Q_EMIT discoveryFinished(); }
    QList<QBluetoothUuid> services() const override { return peripheral.keys(); }
    void discoverDetails(const QBluetoothUuid &service) override
    {
        detailsAsked << service;
        Q_EMIT serviceDetailsDiscovered(service);
    }
    QList<Characteristic> characteristics(const QBluetoothUuid &service) const override
    {
        return peripheral.value(service);
    }
    void writeDescriptor(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                         const QBluetoothUuid &descriptor, const QByteArray &value) override
    {
        writes << QStringLiteral("%1/%2/%3=%4")
                      .arg(service.toUInt16())
                      .arg(characteristic.toUInt16())
                      .arg(descriptor.toUInt16(), 4, 16, QLatin1Char('0'))
                      .arg(QString::fromLatin1(value.toHex()));
    }
    bool isConnected() const override { return up; }
    QString errorString() const override { return QStringLiteral("Remote device not found"); }

    void comeUp()
    {
        up = true;
        Q_EMIT connected();
    }
};

QJsonObject chosen(const QString &mac)
{
    return {{"type", "bluetooth"},
            {"name", "BLE"},
            {"bluetooth_address", QJsonObject{{"uuid", "{00000000-0000-0000-0000-000000000000}"},
                                              {"mac", mac},
                                              {"name", "Scanner X"}}}};
}

} // namespace

// The Bluetooth LE scanner over a link the test plays: what it switches on,
// what it emits, how it connects again and lets go.
class TestBluetoothScanner : public QObject
{
    Q_OBJECT

private:
    QList<QPointer<FakeLink>> m_links;
    // Each peripheral the next link shows.
    QMap<QBluetoothUuid, QList<BleLink::Characteristic>> m_peripheral;

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        BluetoothScannerDevice::setLinkMaker([this](const QBluetoothDeviceInfo &target, QObject *parent) {
            auto *link = new FakeLink(parent);
            link->target = target;
            link->peripheral = m_peripheral;
            m_links << link;
            return link;
        });
    }

    void init()
    {
        m_links.clear();
        const QBluetoothUuid notifyOnly(quint16(0x2A01));
        const QBluetoothUuid readNotify(quint16(0x2A02));
        const QBluetoothUuid indicateOnly(quint16(0x2A03));
        const QBluetoothUuid writeOnly(quint16(0x2A04));
        const QBluetoothUuid invalidNotify(quint16(0x2A05));
        m_peripheral = {
            {QBluetoothUuid(quint16(0x1801)),
             {{notifyOnly, Property::Notify, true}, {indicateOnly, Property::Indicate, true},
              {invalidNotify, Property::Notify, false}}},
            {QBluetoothUuid(quint16(0x1802)),
             {{readNotify, Property::Read | Property::Notify, true}, {writeOnly, Property::Write, true}}},
        };
    }

    void readsTheChosenDevice()
    {
        BluetoothScannerDevice device(chosen("AA:BB:CC:DD:EE:01"));
        QCOMPARE(device.address(), QStringLiteral("AA:BB:CC:DD:EE:01"));
        QCOMPARE(device.deviceName(), QStringLiteral("Scanner X"));
        QCOMPARE(device.actions().toInt(), int(IScannerDevice::NoAction));
        QVERIFY(device.lastStatus().isEmpty());
        QVERIFY(device.info().isEmpty());
        QVERIFY(!device.isConnected());
    }

    // Every notifying characteristic of every service is switched on; the
    // indicate-only, write-only and invalid ones are left alone.
    void switchesOnEveryNotifyingCharacteristic()
    {
        BluetoothScannerDevice device(chosen("AA:BB:CC:DD:EE:01"));
        QVERIFY(device.connect());
        QCOMPARE(m_links.size(), 1);
        FakeLink *link = m_links.first();
        QCOMPARE(link->target.address(), QBluetoothAddress("AA:BB:CC:DD:EE:01"));
        QCOMPARE(link->target.name(), QStringLiteral("Scanner X"));
        QCOMPARE(link->connects, 1);
        link->comeUp();
        QVERIFY(device.isConnected());
        QCOMPARE(link->detailsAsked.size(), 2);
        QCOMPARE(link->writes, QStringList({"6145/10753/2902=0100", "6146/10754/2902=0100"}));
    }

    // Each notification is one code, whichever service sent it; a code split
    // over two notifications is two codes.
    void eachNotificationIsOneCode()
    {
        BluetoothScannerDevice device(chosen("AA:BB:CC:DD:EE:01"));
        device.connect();
        FakeLink *link = m_links.first();
        link->comeUp();
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        Q_EMIT link->notified(QBluetoothUuid(quint16(0x2A01)), QByteArray("0104\x1D" "21"));
        Q_EMIT link->notified(QBluetoothUuid(quint16(0x2A02)), QByteArray("4600000000001\r"));
        Q_EMIT link->notified(QBluetoothUuid(quint16(0x2A02)), QByteArray("46000"));
        Q_EMIT link->notified(QBluetoothUuid(quint16(0x2A02)), QByteArray("00001"));
        QCOMPARE(scans.size(), 4);
        QCOMPARE(scans.at(0).first().toByteArray(), QByteArray("0104\x1D" "21"));
        QCOMPARE(scans.at(1).first().toByteArray(), QByteArray("4600000000001\r"));
        QCOMPARE(scans.at(3).first().toByteArray(), QByteArray("00001"));
    }

    void failuresReachTheOperator()
    {
        BluetoothScannerDevice nowhere(chosen(QString()));
        QSignalSpy nowhereErrors(&nowhere, &IScannerDevice::error);
        QVERIFY(nowhere.connect());
        QCOMPARE(m_links.size(), 0);
        QCOMPARE(nowhereErrors.size(), 1);
        QCOMPARE(nowhereErrors.first().first().toString(), QStringLiteral("Не удалось подключиться к сканеру"));

        BluetoothScannerDevice device(chosen("AA:BB:CC:DD:EE:01"));
        QSignalSpy errors(&device, &IScannerDevice::error);
        device.connect();
        FakeLink *link = m_links.first();
        Q_EMIT link->errorOccurred();
        Q_EMIT link->disconnected();
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.at(0).first().toString(), QStringLiteral("Remote device not found"));
        QCOMPARE(errors.at(1).first().toString(), QStringLiteral("Отключено."));
    }

    // connect() replaces the link; disconnect() drops it without calling it a loss.
    void connectReplacesAndDisconnectDropsTheLink()
    {
        BluetoothScannerDevice device(chosen("AA:BB:CC:DD:EE:01"));
        QSignalSpy errors(&device, &IScannerDevice::error);
        QSignalSpy scans(&device, &IScannerDevice::textScanned);
        device.connect();
        device.connect();
        QCOMPARE(m_links.size(), 2);
        QVERIFY(!m_links.at(0));
        QCOMPARE(device.link(), m_links.at(1).data());
        m_links.at(1)->comeUp();
        QVERIFY(device.isConnected());

        device.disconnect();
        QVERIFY(!m_links.at(1));
        QVERIFY(!device.isConnected());
        QCOMPARE(errors.size(), 0);
        QCOMPARE(scans.size(), 0);
    }
};

QTEST_MAIN(TestBluetoothScanner)
#include "tst_bluetoothscanner.moc"
