#pragma once

#include "DeviceTyped.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>

class QTcpSocket;

// One probe chain: a TCP connect to every port of every address of its
// slice, one at a time; each connect that succeeds is a found device.
class NetworkDeviceScanner : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 300;

    NetworkDeviceScanner(const QList<QHostAddress> &addresses, const QList<int> &ports, QObject *parent = nullptr,
                         int timeoutMs = defaultTimeoutMs, const DeviceTyped &typing = DeviceTyped());
    ~NetworkDeviceScanner() override;

    int targetCount() const { return int(m_targets.size()); }

Q_SIGNALS:
    void newDevice(QJsonObject device);
    void finished();

public Q_SLOTS:
    void start();
    void stop();
    void onTcpSocketStateChanged(QAbstractSocket::SocketState socketState);

private:
    void dropSocket(bool abort);

    int m_timeoutMs;
    DeviceTyped m_typing;
    QList<QPair<QHostAddress, quint16>> m_targets;
    int m_index = 0;
    QTcpSocket *m_socket = nullptr;
    bool m_stopped = false;
};
