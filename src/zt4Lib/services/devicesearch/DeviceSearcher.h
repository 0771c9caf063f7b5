#pragma once

#include "BluetoothDeviceScanner.h"
#include "DeviceTyped.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

class NetworkDeviceScanner;

// The settings page's device search: one pass probes every address of the
// local networks on the device ports in parallel chains, and runs a Bluetooth
// discovery beside it. The owner restarts it after each finished pass; a
// pass starts no sooner than the pass interval after the one before, so a
// device's ports are not knocked on as fast as a small network is probed.
class DeviceSearcher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isStart READ isStart NOTIFY isStartChanged FINAL)
public:
    using InterfaceSource = std::function<QJsonArray()>;

    explicit DeviceSearcher(QObject *parent = nullptr);
    ~DeviceSearcher() override;

    bool isStart() const { return m_running; }

    // --- Set before start; the defaults are the terminal's own --------------
    void setPorts(const QList<int> &ports) { m_ports = ports; }
    void setChains(int chains) { m_chains = qMax(1, chains); }
    void setProbeTimeoutMs(int ms) { m_timeoutMs = ms; }
    void setPassIntervalMs(int ms) { m_passIntervalMs = qMax(0, ms); }
    void setTyping(const DeviceTyped &typing) { m_typing = typing; }
    // The IPv4 settings the range is computed from (as selectNetworkParams answers them).
    void setInterfaceSource(InterfaceSource source) { m_interfaces = std::move(source); }
    void setBluetoothDiscovery(Kkt::BluetoothDiscovery *discovery) { m_bluetooth.setDiscovery(discovery); }

    QList<int> ports() const { return m_ports; }
    int chains() const { return m_chains; }
    int passIntervalMs() const { return m_passIntervalMs; }
    static constexpr int defaultPassIntervalMs = 10000;
    QList<QHostAddress> range() const { return m_range; }

    QList<QHostAddress> sliceAddresses(int from, int to) const;
    // The first address whose text holds "192.168"; null when none does.
    static QHostAddress filterLocal(const QList<QHostAddress> &addresses);

Q_SIGNALS:
    void started();
    void finished();
    void deviceSearched(QJsonObject device);
    void isStartChanged();
    void stopped();

public Q_SLOTS:
    void start();
    // Stops the pass and a next pass that is waiting for its turn.
    void stop();
    // Ends the pass and starts the next one once the pass interval since the
    // last start is over (at once when it is).
    void restart();
    void setRangeIP();
    // "first-last" of the local 192.168 network, empty when there is none.
    QString rangeLocal();

private:
    void chainFinished();

    QList<QHostAddress> m_range;
    QList<int> m_ports;
    int m_chains;
    bool m_running = false;
    BluetoothDeviceScanner m_bluetooth;
    QList<NetworkDeviceScanner *> m_scanners;
    int m_finishedChains = 0;
    int m_timeoutMs;
    DeviceTyped m_typing;
    InterfaceSource m_interfaces;
    int m_passIntervalMs = defaultPassIntervalMs;
    QElapsedTimer m_passClock;
    QTimer m_nextPass;
};
