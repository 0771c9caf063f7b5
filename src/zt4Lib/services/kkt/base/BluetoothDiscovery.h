#pragma once

#include <QObject>
#include <QString>

class QBluetoothDeviceDiscoveryAgent;

namespace Kkt {

// A search for Bluetooth devices, as the register form needs it; tests give
// the form their own search.
class BluetoothDiscovery : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void deviceDiscovered(QString name, QString address);
    void finished();
    void errorOccurred();
};

// The system's search; the agent is made at the first start, so a terminal
// without an adapter pays nothing until a search is asked for.
class AgentBluetoothDiscovery : public BluetoothDiscovery
{
    Q_OBJECT
public:
    using BluetoothDiscovery::BluetoothDiscovery;
    ~AgentBluetoothDiscovery() override;

    void start() override;
    void stop() override;

private:
    QBluetoothDeviceDiscoveryAgent *m_agent = nullptr;
};

} // namespace Kkt
