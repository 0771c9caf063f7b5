#include "services/acquiring/smartsale/TcpDriver.h"

#include "services/acquiring/TerminalAddress.h"

#include <QTcpSocket>

namespace SmartSale {

TcpDriver::TcpDriver(QObject *parent) : IDriver(parent), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, &IDriver::connected);
    connect(m_socket, &QTcpSocket::disconnected, this, &IDriver::disconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &IDriver::readyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &IDriver::errorOccurred);
}

TcpDriver::~TcpDriver()
{
    m_socket->disconnect(this);
}

void TcpDriver::init(const QJsonObject &deviceJson)
{
    const TerminalAddress address = TerminalAddress::fromDeviceJson(deviceJson);
    m_host = address.host;
    m_port = address.port;
}

bool TcpDriver::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void TcpDriver::connectToTerminal()
{
    // A connection still closing from the last exchange is dropped first.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_socket->connectToHost(m_host, m_port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void TcpDriver::disconnectFromTerminal()
{
    m_socket->disconnectFromHost();
}

void TcpDriver::write(const QByteArray &bytes, qint64 count)
{
    if (count == -1)
        m_socket->write(bytes);
    else
        m_socket->write(bytes.constData(), qMin<qint64>(count, bytes.size()));
}

qint64 TcpDriver::bytesAvailable() const
{
    return m_socket->bytesAvailable();
}

qint64 TcpDriver::read(char *destination, qint64 maximum)
{
    return m_socket->read(destination, maximum);
}

QByteArray TcpDriver::readAll()
{
    return m_socket->readAll();
}

} // namespace SmartSale
