#include "PrinterStandin.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

PrinterStandin::PrinterStandin(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &PrinterStandin::onNewConnection);
}

PrinterStandin::~PrinterStandin()
{
    closeStall();
    for (Connection &c : m_connections) {
        if (c.socket) {
            c.socket->disconnect(this);
            c.socket->abort();
            delete c.socket;
        }
    }
}

bool PrinterStandin::listen(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void PrinterStandin::refuse()
{
    closeStall();
    m_server.close();
}

bool PrinterStandin::stall()
{
    m_server.close();
#ifdef Q_OS_LINUX
    closeStall();
    m_stallFd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_stallFd < 0)
        return false;
    const int on = 1;
    ::setsockopt(m_stallFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_stallFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_stallFd, 0) != 0) {
        closeStall();
        return false;
    }
    // Fill the accept queue that nobody empties; later connection requests are dropped.
    for (int i = 0; i < 2; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            break;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        m_fillerFds.append(fd);
    }
    return true;
#else
    return false;
#endif
}

bool PrinterStandin::resume()
{
    closeStall();
    return m_server.isListening() || listen(m_port);
}

void PrinterStandin::closeStall()
{
#ifdef Q_OS_LINUX
    for (int fd : std::as_const(m_fillerFds))
        ::close(fd);
    m_fillerFds.clear();
    if (m_stallFd >= 0)
        ::close(m_stallFd);
#endif
    m_stallFd = -1;
}

QList<QByteArray> PrinterStandin::connections() const
{
    QList<QByteArray> all;
    all.reserve(m_connections.size());
    for (const Connection &c : m_connections)
        all.append(c.bytes);
    return all;
}

void PrinterStandin::clear()
{
    for (Connection &c : m_connections) {
        if (c.socket) {
            c.socket->disconnect(this);
            c.socket->abort();
            c.socket->deleteLater();
        }
    }
    m_connections.clear();
    m_finished = 0;
}

void PrinterStandin::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const int index = int(m_connections.size());
        m_connections.append({socket, {}, false, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, index] { readFrom(index); });
        connect(socket, &QTcpSocket::disconnected, this, [this, index] {
            readFrom(index);
            finish(index);
        });
        const auto startReading = [this, index] {
            if (index >= m_connections.size())
                return;
            m_connections[index].reading = true;
            readFrom(index);
            if (m_connections[index].socket && m_connections[index].socket->state() != QAbstractSocket::ConnectedState)
                finish(index);
        };
        if (m_readDelayMs > 0)
            QTimer::singleShot(m_readDelayMs, this, startReading);
        else
            startReading();
    }
}

void PrinterStandin::readFrom(int index)
{
    if (index >= m_connections.size())
        return;
    Connection &c = m_connections[index];
    if (!c.reading || c.done || !c.socket)
        return;
    QByteArray chunk = c.socket->readAll();
    if (m_closeAfter >= 0 && c.bytes.size() + chunk.size() >= m_closeAfter) {
        chunk.truncate(m_closeAfter - c.bytes.size());
        c.bytes.append(chunk);
        // Hang up with the rest unread, as a printer that lost power would.
        QTcpSocket *socket = c.socket;
        finish(index);
        socket->abort();
        return;
    }
    c.bytes.append(chunk);
}

void PrinterStandin::finish(int index)
{
    if (index >= m_connections.size())
        return;
    Connection &c = m_connections[index];
    // A delayed connection is recorded once its reading has started.
    if (c.done || !c.reading)
        return;
    c.done = true;
    ++m_finished;
    if (c.socket) {
        c.socket->disconnect(this);
        c.socket->deleteLater();
        c.socket = nullptr;
    }
    emit connectionFinished(index, c.bytes);
}
