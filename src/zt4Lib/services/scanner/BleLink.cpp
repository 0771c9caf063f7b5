#include "BleLink.h"

#include <QLowEnergyController>
#include <QLowEnergyDescriptor>
#include <QLowEnergyService>

QtBleLink::QtBleLink(const QBluetoothDeviceInfo &target, QObject *parent)
    : BleLink(parent)
    , m_controller(QLowEnergyController::createCentral(target, this))
{
    connect(m_controller, &QLowEnergyController::connected, this, &BleLink::connected);
    connect(m_controller, &QLowEnergyController::disconnected, this, &BleLink::disconnected);
    connect(m_controller, &QLowEnergyController::discoveryFinished, this, &BleLink::discoveryFinished);
    connect(m_controller, &QLowEnergyController::errorOccurred, this, [this] { Q_EMIT errorOccurred(); });
}

QtBleLink::~QtBleLink() = default;

void QtBleLink::connectToDevice()
{
    m_controller->connectToDevice();
}

void QtBleLink::discoverServices()
{
    m_controller->discoverServices();
}

QList<QBluetoothUuid> QtBleLink::services() const
{
    return m_controller->services();
}

void QtBleLink::discoverDetails(const QBluetoothUuid &uuid)
{
    QLowEnergyService *made = m_controller->createServiceObject(uuid, this);
    if (!made)
        return;
    m_services.append(made);
    connect(
        made, &QLowEnergyService::stateChanged, this,
        [this, uuid](QLowEnergyService::ServiceState state) {
            if (state == QLowEnergyService::RemoteServiceDiscovered)
                Q_EMIT serviceDetailsDiscovered(uuid);
        },
        Qt::DirectConnection);
    connect(made, &QLowEnergyService::characteristicChanged, this,
            [this](const QLowEnergyCharacteristic &c, const QByteArray &value) { Q_EMIT notified(c.uuid(), value); });
    made->discoverDetails(QLowEnergyService::FullDiscovery);
}

QLowEnergyService *QtBleLink::service(const QBluetoothUuid &uuid) const
{
    for (QLowEnergyService *s : m_services) {
        if (s->serviceUuid() == uuid)
            return s;
    }
    return nullptr;
}

QList<BleLink::Characteristic> QtBleLink::characteristics(const QBluetoothUuid &uuid) const
{
    QList<Characteristic> list;
    if (QLowEnergyService *s = service(uuid)) {
        for (const QLowEnergyCharacteristic &c : s->characteristics())
            list.append({c.uuid(), c.properties(), c.isValid()});
    }
    return list;
}

void QtBleLink::writeDescriptor(const QBluetoothUuid &serviceUuid, const QBluetoothUuid &characteristic,
                                const QBluetoothUuid &descriptor, const QByteArray &value)
{
    QLowEnergyService *s = service(serviceUuid);
    if (!s)
        return;
    const QLowEnergyDescriptor target = s->characteristic(characteristic).descriptor(descriptor);
    if (target.isValid())
        s->writeDescriptor(target, value);
}

bool QtBleLink::isConnected() const
{
    return m_controller->state() == QLowEnergyController::ConnectedState;
}

QString QtBleLink::errorString() const
{
    return m_controller->errorString();
}
