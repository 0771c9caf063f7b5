#pragma once

#include "ClosedPort.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace TestSupport {

// A relay on 127.0.0.1 in front of a server, for one client that the test cuts
// off and lets through again: cut() drops every relayed connection on both
// sides without a word (as a pulled cable ends up) and refuses new ones on the
// same port, open() takes them again; stall() keeps what the client says from
// then on, which a cut() drops unsaid (a cable pulled while the last words were on
// it). Runs on the test's thread: it relays while the test waits in the event loop.
class CuttableLink : public QObject
{
public:
    explicit CuttableLink(quint16 target)
        : m_target(target)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &CuttableLink::accept);
    }

    ~CuttableLink() override { cut(); }

    quint16 port() const { return m_held.port(); }

    bool open()
    {
        if (m_server.isListening())
            return true;
        m_held.release();
        return m_server.listen(QHostAddress::LocalHost, m_held.port());
    }

    void stall() { m_stalled = true; }
    // Whether what the client said since the stall holds these bytes.
    bool holds(const QByteArray &bytes) const
    {
        for (const QPointer<QTcpSocket> &socket : m_sockets) {
            if (socket && socket->peek(socket->bytesAvailable()).contains(bytes))
                return true;
        }
        return false;
    }

    void cut()
    {
        m_stalled = false;
        m_server.close();
        m_held.hold(m_held.port());
        const QList<QPointer<QTcpSocket>> sockets = m_sockets;
        m_sockets.clear();
        for (const QPointer<QTcpSocket> &socket : sockets) {
            if (socket) {
                socket->abort();
                socket->deleteLater();
            }
        }
    }

private:
    void accept()
    {
        while (QTcpSocket *down = m_server.nextPendingConnection()) {
            auto *up = new QTcpSocket(this);
            m_sockets << down << up;
            // What the client says before the server answers the connect waits in its socket.
            connect(up, &QTcpSocket::connected, down, [down, up] { up->write(down->readAll()); });
            connect(down, &QTcpSocket::readyRead, up, [this, down, up] {
                if (up->state() == QAbstractSocket::ConnectedState && !m_stalled)
                    up->write(down->readAll());
            });
            connect(up, &QTcpSocket::readyRead, down, [down, up] { down->write(up->readAll()); });
            // One side gone: the other goes too, once it has passed on what it was given (a server that
            // answers and closes, as HTTP may, is no failure: its answer still reaches the client).
            for (auto [from, to] : {std::pair{down, up}, std::pair{up, down}}) {
                connect(from, &QTcpSocket::disconnected, to, [to] { to->disconnectFromHost(); });
                connect(from, &QTcpSocket::errorOccurred, to, [to](QAbstractSocket::SocketError error) {
                    if (error != QAbstractSocket::RemoteHostClosedError)
                        to->abort();
                });
            }
            up->connectToHost(QHostAddress::LocalHost, m_target);
        }
    }

    quint16 m_target;
    HeldPort m_held;
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    bool m_stalled = false;
};

} // namespace TestSupport
