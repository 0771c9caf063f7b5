#include "BluetoothDeviceScanner.h"

#include "services/kkt/base/BluetoothDiscovery.h"

BluetoothDeviceScanner::BluetoothDeviceScanner(QObject *parent, Kkt::BluetoothDiscovery *discovery)
    : QObject(parent)
{
    setDiscovery(discovery ? discovery : new Kkt::AgentBluetoothDiscovery());
}

BluetoothDeviceScanner::~BluetoothDeviceScanner() = default;

void BluetoothDeviceScanner::setDiscovery(Kkt::BluetoothDiscovery *discovery)
{
    if (m_discovery) {
        m_discovery->disconnect(this);
        delete m_discovery.data();
    }
    m_discovery = discovery;
    if (!discovery)
        return;
    discovery->setParent(this);
    connect(discovery, &Kkt::BluetoothDiscovery::deviceDiscovered, this, &BluetoothDeviceScanner::deviceDiscovered);
    connect(discovery, &Kkt::BluetoothDiscovery::finished, this, &BluetoothDeviceScanner::finished);
}

void BluetoothDeviceScanner::start()
{
    if (m_discovery)
        m_discovery->start();
}

void BluetoothDeviceScanner::stop()
{
    if (m_discovery)
        m_discovery->stop();
}

void BluetoothDeviceScanner::deviceDiscovered(const QString &, const QString &address)
{
    Q_EMIT newDevice(QJsonObject{{QStringLiteral("ip"), QString()},
                                 {QStringLiteral("port"), QString()},
                                 {QStringLiteral("macAddress"), address},
                                 {QStringLiteral("type"), QStringLiteral("undefined")},
                                 {QStringLiteral("connectionType"), QStringLiteral("bluetooth")}});
}
