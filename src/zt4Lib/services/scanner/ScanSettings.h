#pragma once

#include "settings/ZTRecursiveSettingsModel.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QTimer>
#include <QVariant>

#include <memory>

class IScannerDevice;

namespace Kkt {
class BluetoothDiscovery;
}

// The add-and-edit form of one scanner: name and connection kind, and under
// the kind its port and timings, its key pace or its Bluetooth device. While
// open it keeps the serial ports fresh (every 1500 ms) and searches once for
// Bluetooth devices.
class ScanSettings : public ZTRecursiveSettingsModel
{
    Q_OBJECT
public:
    static constexpr int portRefreshMs = 1500;

    // Without a search of its own the form uses the system's Bluetooth search.
    explicit ScanSettings(QObject *parent = nullptr, Kkt::BluetoothDiscovery *discovery = nullptr);
    ~ScanSettings() override;

    bool isExistName(const QList<IScannerDevice *> &list, const QString &name, const QString &uuid) const;
    bool isUpdating() const { return m_portTimer.isActive(); }

public Q_SLOTS:
    void load();
    void load(const IScannerDevice *device);
    bool validate(const QList<IScannerDevice *> &list);
    QJsonObject toJson();
    void stopUpdater();

private Q_SLOTS:
    void deviceDiscovered(const QString &name, const QString &address);
    void deviceFinished();
    void bluetoothScannerError();
    void updatePort();

private:
    void setAvailableSerialPorts();
    void setAvailableBluetooth();
    void fillPorts(AMenuItem *item, const QStringList &ports);

    QHash<QString, QVariant> m_defaultValues;
    std::unique_ptr<Kkt::BluetoothDiscovery> m_discovery;
    QTimer m_portTimer;
};
