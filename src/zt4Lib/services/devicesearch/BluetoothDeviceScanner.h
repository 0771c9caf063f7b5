#pragma once

#include "DeviceTyped.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>

namespace Kkt {
class BluetoothDiscovery;
}

// Reports every Bluetooth device the discovery finds.
class BluetoothDeviceScanner : public QObject
{
    Q_OBJECT
public:
    // Takes the discovery; without one, the system's search is used.
    explicit BluetoothDeviceScanner(QObject *parent = nullptr, Kkt::BluetoothDiscovery *discovery = nullptr);
    ~BluetoothDeviceScanner() override;

    // Replaces the discovery (the old one goes with the scanner's children).
    void setDiscovery(Kkt::BluetoothDiscovery *discovery);

Q_SIGNALS:
    void newDevice(QJsonObject device);
    void finished();

public Q_SLOTS:
    void start();
    void stop();

private Q_SLOTS:
    void deviceDiscovered(const QString &name, const QString &address);

private:
    DeviceTyped m_typing;
    QPointer<Kkt::BluetoothDiscovery> m_discovery;
};
