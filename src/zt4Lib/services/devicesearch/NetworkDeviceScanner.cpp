#include "NetworkDeviceScanner.h"

#include "core/Logger.h"

#include <QTcpSocket>
#include <QTimer>

NetworkDeviceScanner::NetworkDeviceScanner(const QList<QHostAddress> &addresses, const QList<int> &ports,
                                           QObject *parent, int timeoutMs, const DeviceTyped &typing)
    : QObject(parent), m_timeoutMs(timeoutMs), m_typing(typing)
{
    for (const QHostAddress &address : addresses) {
        for (int port : ports)
            m_targets.append({address, quint16(port)});
    }
}

NetworkDeviceScanner::~NetworkDeviceScanner()
{
    // A socket torn down with its parent must not report into a half-destroyed scanner.
    dropSocket(true);
}

void NetworkDeviceScanner::start()
{
    if (m_targets.isEmpty()) {
        Logger::debugInfo(QStringLiteral("addresses is empty"), ZT_FILE, "start", __LINE__, Logger::Warning);
        Q_EMIT finished();
        return;
    }
    m_stopped = false;
    if (m_index >= m_targets.size())
        return;
    const auto target = m_targets.at(m_index);
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QAbstractSocket::stateChanged, this, &NetworkDeviceScanner::onTcpSocketStateChanged);
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    timer->setInterval(m_timeoutMs);
    connect(timer, &QTimer::timeout, socket, &QAbstractSocket::abort);
    socket->setProperty("Host", target.first.toString());
    socket->setProperty("Port", target.second);
    // The timer first: a refusal may be reported inside connectToHost.
    timer->start();
    socket->connectToHost(target.first, target.second, QIODevice::ReadWrite);
}

void NetworkDeviceScanner::onTcpSocketStateChanged(QAbstractSocket::SocketState socketState)
{
    if (!m_socket || sender() != m_socket)
        return;
    if (socketState != QAbstractSocket::ConnectedState && socketState != QAbstractSocket::UnconnectedState)
        return;
    ++m_index;
    if (socketState == QAbstractSocket::ConnectedState) {
        QJsonObject device = m_typing.getInfoDevice(QHostAddress(m_socket->property("Host").toString()),
                                                    m_socket->property("Port").toInt());
        device.insert(QStringLiteral("connectionType"), QStringLiteral("ip"));
        Q_EMIT newDevice(device);
    }
    dropSocket(false);
    if (m_stopped)
        return;
    if (m_index < m_targets.size()) {
        // Queued: a refusal reported inside connectToHost would otherwise nest one probe in the next.
        QMetaObject::invokeMethod(this, [this]() {
            if (!m_stopped)
                start();
        }, Qt::QueuedConnection);
    } else {
        Q_EMIT finished();
    }
}

void NetworkDeviceScanner::stop()
{
    dropSocket(true);
    m_index = 0;
    m_stopped = true;
}

void NetworkDeviceScanner::dropSocket(bool abort)
{
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    disconnect(socket, &QAbstractSocket::stateChanged, this, &NetworkDeviceScanner::onTcpSocketStateChanged);
    if (auto *timer = socket->findChild<QTimer *>())
        timer->stop();
    if (abort)
        socket->abort();
    socket->deleteLater();
}
