#include "BluetoothScannerDevice.h"

#include <QBluetoothAddress>

namespace {

BluetoothScannerDevice::LinkMaker &linkMaker()
{
    static BluetoothScannerDevice::LinkMaker maker = [](const QBluetoothDeviceInfo &target, QObject *parent) {
        return static_cast<BleLink *>(new QtBleLink(target, parent));
    };
    return maker;
}

// Client characteristic configuration: notifications on, indications off.
const QBluetoothUuid kClientConfiguration(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
const QByteArray kNotifyOn = QByteArray::fromHex("0100");

} // namespace

BluetoothScannerDevice::BluetoothScannerDevice(const QJsonObject &settings, QObject *parent)
    : IScannerDevice(settings, parent)
{
    const QJsonObject chosen = settings.value(QLatin1String("bluetooth_address")).toObject();
    m_deviceUuid = chosen.value(QLatin1String("uuid")).toString();
    m_address = chosen.value(QLatin1String("mac")).toString();
    m_deviceName = chosen.value(QLatin1String("name")).toString();
}

BluetoothScannerDevice::~BluetoothScannerDevice()
{
    dropLink();
}

void BluetoothScannerDevice::setLinkMaker(LinkMaker maker)
{
    linkMaker() = std::move(maker);
}

bool BluetoothScannerDevice::connect()
{
    m_target = QBluetoothDeviceInfo(QBluetoothAddress(m_address), m_deviceName, 0);
    onScanFinished();
    return true;
}

void BluetoothScannerDevice::disconnect()
{
    dropLink();
}

bool BluetoothScannerDevice::isConnected()
{
    return m_link && m_link->isConnected();
}

void BluetoothScannerDevice::dropLink()
{
    if (!m_link)
        return;
    // Our own leaving is no "disconnected" for the operator.
    QObject::disconnect(m_link.data(), nullptr, this, nullptr);
    delete m_link.data();
}

void BluetoothScannerDevice::onScanFinished()
{
    // A target without an address would connect to nothing.
    if (!m_target.isValid() || m_target.address().isNull()) {
        Q_EMIT error(tr("Не удалось подключиться к сканеру"));
        return;
    }
    // One link at a time: a new connect replaces the old one.
    dropLink();
    m_link = linkMaker()(m_target, this);
    BleLink *link = m_link.data();
    QObject::connect(link, &BleLink::connected, link, &BleLink::discoverServices);
    QObject::connect(link, &BleLink::disconnected, this, [this] { Q_EMIT error(tr("Отключено.")); });
    QObject::connect(link, &BleLink::discoveryFinished, this, [this, link] {
        for (const QBluetoothUuid &service : link->services())
            link->discoverDetails(service);
    });
    QObject::connect(link, &BleLink::serviceDetailsDiscovered, this,
                     &BluetoothScannerDevice::serviceDetailsDiscovered, Qt::DirectConnection);
    QObject::connect(link, &BleLink::notified, this, &BluetoothScannerDevice::readyRead);
    QObject::connect(link, &BleLink::errorOccurred, this, &BluetoothScannerDevice::errorOccurred);
    link->connectToDevice();
}

void BluetoothScannerDevice::serviceDetailsDiscovered(QBluetoothUuid service)
{
    if (!m_link)
        return;
    for (const BleLink::Characteristic &c : m_link->characteristics(service)) {
        if (c.valid && c.properties.testFlag(QLowEnergyCharacteristic::Notify))
            m_link->writeDescriptor(service, c.uuid, kClientConfiguration, kNotifyOn);
    }
}

void BluetoothScannerDevice::readyRead(QBluetoothUuid, QByteArray value)
{
    Q_EMIT textScanned(value);
}

void BluetoothScannerDevice::errorOccurred()
{
    Q_EMIT error(m_link ? m_link->errorString() : QString());
}
