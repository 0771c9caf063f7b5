#include "BluetoothDiscovery.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>

namespace Kkt {

AgentBluetoothDiscovery::~AgentBluetoothDiscovery()
{
    delete m_agent;
}

void AgentBluetoothDiscovery::start()
{
    if (!m_agent) {
        m_agent = new QBluetoothDeviceDiscoveryAgent;
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this, [this](const QBluetoothDeviceInfo &info) {
            Q_EMIT deviceDiscovered(info.name(), info.address().toString());
        });
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &BluetoothDiscovery::finished);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, [this] { Q_EMIT errorOccurred(); });
    }
    m_agent->start();
}

void AgentBluetoothDiscovery::stop()
{
    if (m_agent)
        m_agent->stop();
}

} // namespace Kkt
