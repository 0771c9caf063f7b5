#include "AtolSettings.h"

#include "settings/AMenu.h"

#include <QObject>
#include <QSerialPortInfo>

namespace {
const QString kPort = QStringLiteral("Port");
const QString kComFile = QStringLiteral("ComFile");
const QString kIpAddress = QStringLiteral("IPAddress");
const QString kIpPort = QStringLiteral("IPPort");
const QString kMacAddress = QStringLiteral("MACAddress");
const QString kConstConnection = QStringLiteral("const_connection");

// The driver's connection kinds: 2 is TCP/IP.
const QString kUsbTitle = QStringLiteral("USB");
} // namespace

void AtolSettings::setVariant(AMenu *variant, AMenu *root)
{
    m_variant = variant;
    m_root = root ? root : variant;
}

AMenuItem *AtolSettings::item(const QString &name) const
{
    return m_root ? m_root->byName(name) : nullptr;
}

void AtolSettings::add()
{
    if (!m_variant)
        return;
    AMenuItem *port = m_variant->addMenuItem(QObject::tr("Порт"), kUsbTitle, kPort, 1);
    AMenu *com = port->addMenuVariant(QStringLiteral("COM"), 0);
    com->addMenuItem(QObject::tr("COM-порт"), QString(), kComFile, QByteArray());
    port->addMenuVariant(kUsbTitle, 1);
    AMenu *tcp = port->addMenuVariant(QStringLiteral("TCP/IP"), 2);
    tcp->addMenuItem(QObject::tr("IP-адрес"), QStringLiteral("192.168.1.10"), kIpAddress, QStringLiteral("192.168.1.10"));
    tcp->addMenuItem(QObject::tr("IP-порт"), 5555, kIpPort, 5555);
    AMenu *bluetooth = port->addMenuVariant(QStringLiteral("Bluetooth"), 3);
    bluetooth->addMenuItem(QObject::tr("Устройство"), QString(), kMacAddress, QString());
    m_variant->addMenuItem(QObject::tr("Постоянное соединение"), true, kConstConnection, true, Basic, false);
}

void AtolSettings::reset()
{
    if (AMenuItem *port = item(kPort))
        port->setValue(kUsbTitle);
    if (AMenuItem *ip = item(kIpAddress))
        ip->setValue(QStringLiteral("192.168.1.10"));
    if (AMenuItem *ipPort = item(kIpPort))
        ipPort->setValue(5555);
    if (AMenuItem *constant = item(kConstConnection))
        constant->setValue(true);
}

bool AtolSettings::validate()
{
    return true;
}

void AtolSettings::setAvailableSerialPorts()
{
    AMenuItem *com = item(kComFile);
    if (!com)
        return;
    com->clearVariants();
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        com->addMenuVariant(port.portName(), port.portName().toLocal8Bit());
    if (ports.isEmpty()) {
        com->setValue(QString());
        com->setRealValue(QByteArray());
    } else {
        com->setValue(ports.first().portName());
    }
}

void AtolSettings::setStartSearchBluetooth()
{
    if (AMenuItem *mac = item(kMacAddress)) {
        mac->clearVariants();
        mac->setLoading(true);
    }
}

void AtolSettings::setStopSearchBluetooth()
{
    if (AMenuItem *mac = item(kMacAddress))
        mac->setLoading(false);
}

void AtolSettings::setErrorSearchBluetooth()
{
    if (AMenuItem *mac = item(kMacAddress)) {
        mac->setErrorText(QObject::tr("Не удалось просканировать устройства"));
        mac->setLoading(false);
    }
}

void AtolSettings::addBluetoothDevices(const QString &name, const QString &address)
{
    if (AMenuItem *mac = item(kMacAddress))
        mac->addMenuVariant(name, address);
}
