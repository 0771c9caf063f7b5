#include "CustomerDisplayStandin.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpSocket>

#include <utility>

QJsonObject CustomerDisplayStandin::Message::json() const
{
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString CustomerDisplayStandin::Message::path() const
{
    return json().value(QLatin1String("path")).toString();
}

QJsonObject CustomerDisplayStandin::Message::content() const
{
    return json().value(QLatin1String("content")).toObject();
}

CustomerDisplayStandin::CustomerDisplayStandin(Mode mode, QObject *parent)
    : QObject(parent)
    , m_mode(mode)
    , m_ws(QStringLiteral("zt4CustomerDisplaySim"), QWebSocketServer::NonSecureMode)
{
    m_clock.start();
    connect(&m_tcp, &QTcpServer::newConnection, this, &CustomerDisplayStandin::onTcpConnection);
    connect(&m_ws, &QWebSocketServer::newConnection, this, &CustomerDisplayStandin::onWebSocket);
}

CustomerDisplayStandin::~CustomerDisplayStandin()
{
    for (const QPointer<QWebSocket> &socket : std::as_const(m_sockets)) {
        if (socket) {
            socket->disconnect(this);
            socket->abort();
            delete socket.data();
        }
    }
}

bool CustomerDisplayStandin::listen(const QHostAddress &address, quint16 port)
{
    return m_tcp.listen(address, port);
}

bool CustomerDisplayStandin::listenOnRandomLoopback(int attempts)
{
    QRandomGenerator *random = QRandomGenerator::global();
    for (int i = 0; i < attempts; ++i) {
        const quint32 x = random->bounded(1u, 255u);
        const quint32 y = random->bounded(0u, 256u);
        const quint32 z = random->bounded(1u, 255u);
        if (listen(QHostAddress((127u << 24) | (x << 16) | (y << 8) | z)))
            return true;
    }
    return false;
}

void CustomerDisplayStandin::close()
{
    m_tcp.close();
}

void CustomerDisplayStandin::onTcpConnection()
{
    while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
        ++m_attempts;
        if (m_mode == Mode::Refuse) {
            // The application is not there: the connection ends before any handshake.
            ++m_refused;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_mode == Mode::Garbage) {
            // Something else listens there: it answers no handshake and keeps the connection.
            socket->setParent(this);
            m_held.append(socket);
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("\x15\x03\x01 not a display\r\n");
            });
            continue;
        }
        if (m_holding) {
            socket->setParent(this);
            m_held.append(socket);
            continue;
        }
        m_ws.handleConnection(socket);
    }
}

void CustomerDisplayStandin::holdHandshakes(bool hold)
{
    m_holding = hold;
    if (hold)
        return;
    for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {})) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        m_ws.handleConnection(socket);
        // The request came while it was held: nothing new will announce it.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(socket, "readyRead", Qt::QueuedConnection);
    }
}

int CustomerDisplayStandin::heldHandshakes() const
{
    int open = 0;
    for (const QPointer<QTcpSocket> &socket : m_held)
        open += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

void CustomerDisplayStandin::onWebSocket()
{
    while (QWebSocket *socket = m_ws.nextPendingConnection()) {
        ++m_accepted;
        const int connection = m_accepted;
        socket->setParent(this);
        m_sockets.append(socket);
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, connection](const QByteArray &data) { record(connection, data, true); });
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, connection](const QString &text) { record(connection, text.toUtf8(), false); });
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        Q_EMIT connectionAccepted();
        if (m_mode == Mode::Drop)
            socket->close();
    }
}

void CustomerDisplayStandin::dropAll()
{
    for (const QPointer<QWebSocket> &socket : std::as_const(m_sockets)) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            socket->close();
    }
}

void CustomerDisplayStandin::sendToAll(const QByteArray &data)
{
    for (const QPointer<QWebSocket> &socket : std::as_const(m_sockets)) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            socket->sendBinaryMessage(data);
    }
}

int CustomerDisplayStandin::openConnections() const
{
    int open = 0;
    for (const QPointer<QWebSocket> &socket : m_sockets) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    }
    return open;
}

QList<CustomerDisplayStandin::Message> CustomerDisplayStandin::messagesWithPath(const QString &path) const
{
    QList<Message> picked;
    for (const Message &message : m_messages) {
        if (message.path() == path)
            picked.append(message);
    }
    return picked;
}

void CustomerDisplayStandin::record(int connection, const QByteArray &data, bool binary)
{
    Message message{connection, data, binary, m_clock.nsecsElapsed()};
    m_messages.append(message);
    Q_EMIT messageReceived(message);
}
