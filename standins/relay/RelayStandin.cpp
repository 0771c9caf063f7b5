#include "RelayStandin.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTcpSocket>

namespace {

// What a stopped reader keeps before the connection's window closes.
constexpr int stoppedBuffer = 4096;

} // namespace

RelayStandin::RelayStandin(const QString &token, QObject *parent)
    : QObject(parent), m_token(token)
{
    m_http.setGuard([this](const HttpCoreRequest &request) -> std::optional<HttpCoreAnswer> {
        if (request.path == roomsPath && request.header("Authorization") != "Bearer " + m_token.toUtf8())
            return HttpCoreAnswer::json(401, {{"error", "unauthorized"}});
        return std::nullopt;
    });
    m_http.setResponder("POST", roomsPath, [this](const HttpCoreRequest &) { return openRoom(); });
    for (Channel channel : {Video, Events}) {
        Side &one = side(channel);
        connect(&one.tcp, &QTcpServer::newConnection, this, [&one] {
            while (QTcpSocket *socket = one.tcp.nextPendingConnection()) {
                one.raw.insert(socket->peerPort(), socket);
                if (one.holding)
                    one.held << socket;
                else
                    one.upgrade.handleConnection(socket);
            }
        });
        connect(&one.upgrade, &QWebSocketServer::newConnection, this, [this, channel] { accept(channel); });
    }
}

RelayStandin::~RelayStandin()
{
    for (Channel channel : {Video, Events}) {
        if (side(channel).sender)
            side(channel).sender->disconnect(this);
    }
}

bool RelayStandin::listenSide(Side &side)
{
    return side.tcp.listen(QHostAddress::LocalHost, 0);
}

bool RelayStandin::listen(quint16 port)
{
    return listenSide(m_video) && listenSide(m_events) && m_http.listen(port);
}

HttpCoreAnswer RelayStandin::openRoom()
{
    const QString code = QString::number(m_nextCode++);
    m_codes << code;
    Q_EMIT roomOpened(code);
    return HttpCoreAnswer::json(
        200, {{"ws_video", QStringLiteral("ws://127.0.0.1:%1/video/%2").arg(m_video.tcp.serverPort()).arg(code)},
              {"ws_events", QStringLiteral("ws://127.0.0.1:%1/events/%2").arg(m_events.tcp.serverPort()).arg(code)},
              {"code", code}});
}

void RelayStandin::accept(Channel channel)
{
    Side &one = side(channel);
    while (QWebSocket *socket = one.upgrade.nextPendingConnection()) {
        socket->setParent(this);
        const QByteArray authorization = socket->request().rawHeader("Authorization");
        m_connections << QStringLiteral("%1 %2").arg(channel == Video ? QStringLiteral("video") : QStringLiteral("events"),
                                                     socket->requestUrl().path());
        m_authorizations << authorization;
        if (authorization != "Bearer " + m_token.toUtf8()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unauthorized"));
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            continue;
        }
        one.sender = socket;
        if (channel == Video)
            connect(socket, &QWebSocket::binaryMessageReceived, this, &RelayStandin::onVideo);
        else
            connect(socket, &QWebSocket::binaryMessageReceived, this, &RelayStandin::onEvents);
        connect(socket, &QWebSocket::disconnected, this, [this, channel, socket] {
            if (side(channel).sender == socket)
                Q_EMIT senderDisconnected(channel);
            socket->deleteLater();
        });
        Q_EMIT senderConnected(channel);
    }
}

bool RelayStandin::isConnected(Channel channel) const
{
    const QPointer<QWebSocket> &sender = side(channel).sender;
    return sender && sender->state() == QAbstractSocket::ConnectedState;
}

void RelayStandin::holdHandshakes(Channel channel, bool hold)
{
    Side &one = side(channel);
    one.holding = hold;
    if (hold)
        return;
    for (const QPointer<QTcpSocket> &socket : std::exchange(one.held, {})) {
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            continue;
        one.upgrade.handleConnection(socket);
        // The request came while it was held: nothing new will announce it.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(socket, "readyRead", Qt::QueuedConnection);
    }
}

int RelayStandin::heldHandshakes(Channel channel) const
{
    int open = 0;
    for (const QPointer<QTcpSocket> &socket : side(channel).held)
        open += socket && socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

bool RelayStandin::isJpeg(const QByteArray &bytes)
{
    return bytes.size() > 4 && bytes.startsWith("\xFF\xD8\xFF") && bytes.endsWith("\xFF\xD9");
}

void RelayStandin::onVideo(const QByteArray &message)
{
    if (!isJpeg(message)) {
        ++m_otherVideo;
        return;
    }
    ++m_frames;
    m_lastFrame = message;
    if (!m_frameFile.isEmpty()) {
        QSaveFile file(m_frameFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(message);
            file.commit();
        }
    }
    Q_EMIT frameReceived(m_frames);
}

void RelayStandin::onEvents(const QByteArray &message)
{
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    m_received << object;
    Q_EMIT inputReceived(object);
}

void RelayStandin::sendNotice(int type)
{
    sendInput({{"type", type}});
}

void RelayStandin::sendInput(const QJsonObject &object)
{
    sendBinary(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void RelayStandin::sendBinary(const QByteArray &message)
{
    if (m_events.sender)
        m_events.sender->sendBinaryMessage(message);
}

void RelayStandin::sendText(const QString &message)
{
    if (m_events.sender)
        m_events.sender->sendTextMessage(message);
}

void RelayStandin::drop(Channel channel)
{
    if (QWebSocket *sender = side(channel).sender)
        sender->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("dropped by the relay"));
}

QTcpSocket *RelayStandin::rawVideoSocket() const
{
    return m_video.sender ? m_video.raw.value(m_video.sender->peerPort()).data() : nullptr;
}

void RelayStandin::setReading(bool reading)
{
    m_reading = reading;
    QTcpSocket *socket = rawVideoSocket();
    if (!socket)
        return;
    if (!reading) {
        // The WebSocket hears no more of its connection; once the small
        // buffer is full the connection stops taking bytes.
        m_receiveBuffer = socket->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption);
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, stoppedBuffer);
        socket->setReadBufferSize(stoppedBuffer);
        socket->blockSignals(true);
        return;
    }
    socket->blockSignals(false);
    socket->setReadBufferSize(0);
    if (m_receiveBuffer.isValid())
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, m_receiveBuffer);
    // What waited is read at once.
    QMetaObject::invokeMethod(socket, "readyRead", Qt::QueuedConnection);
}
