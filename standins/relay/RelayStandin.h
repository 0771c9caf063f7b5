#pragma once

#include "StandinHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>

// The remote-support relay on 127.0.0.1. POST "/rooms" with the bearer token
// opens a room and answers "ws_video", "ws_events" and "code" for its own
// WebSocket servers; a wrong token gets 401. It takes the terminal's sockets
// as the room's sender, records what arrives (JPEG frames counted, the last
// one kept, input objects parsed), plays the viewer by sending relay notices
// and input objects, and can stop reading the video socket to make the
// terminal's writes back up. Tests script the room answer through server().
class RelayStandin : public QObject
{
    Q_OBJECT
public:
    enum Channel { Video, Events };
    Q_ENUM(Channel)

    static inline const QString roomsPath = QStringLiteral("/rooms");

    explicit RelayStandin(const QString &token, QObject *parent = nullptr);
    ~RelayStandin() override;

    // The HTTP side at port (0: a free one) and both WebSocket servers on free ports.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_http.port(); }
    QString baseUrl() const { return m_http.baseUrl(); }
    StandinHttpServer *server() { return &m_http; }
    // The WebSocket servers' ports, for a scripted room answer.
    quint16 videoPort() const { return m_video.tcp.serverPort(); }
    quint16 eventsPort() const { return m_events.tcp.serverPort(); }

    QString lastCode() const { return m_codes.isEmpty() ? QString() : m_codes.constLast(); }
    QStringList codes() const { return m_codes; }

    bool isConnected(Channel channel) const;
    // Every socket the terminal opened, as "video /video/<code>/sender" or "events ...", in order.
    QStringList connections() const { return m_connections; }
    // The "Authorization" header of each opened socket, in the same order.
    QList<QByteArray> authorizations() const { return m_authorizations; }

    // The viewer's side: a relay notice (1501 to 1505), an input object, raw bytes or a text message.
    void sendNotice(int type);
    void sendInput(const QJsonObject &object);
    void sendBinary(const QByteArray &message);
    void sendText(const QString &message);
    // Closes the relay's end of a socket.
    void drop(Channel channel);

    int frameCount() const { return m_frames; }
    // Video messages that are no JPEG picture.
    int otherVideoMessages() const { return m_otherVideo; }
    QByteArray lastFrame() const { return m_lastFrame; }
    // Every JPEG frame replaces this file, when set.
    void setFrameFile(const QString &path) { m_frameFile = path; }
    // Binary messages of the event socket read as JSON objects (unreadable ones as empty objects).
    QList<QJsonObject> received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

    // While held, a new connection of the channel waits before its handshake is
    // answered, so the terminal's socket stays opening; released, they are answered.
    void holdHandshakes(Channel channel, bool hold);
    // Held connections the terminal has not given up on.
    int heldHandshakes(Channel channel) const;

    // Stops and resumes reading the video socket: while stopped, what the
    // terminal sends waits in the connection's buffers.
    void setReading(bool reading);
    bool isReading() const { return m_reading; }

    static bool isJpeg(const QByteArray &bytes);

Q_SIGNALS:
    void roomOpened(const QString &code);
    void senderConnected(RelayStandin::Channel channel);
    void senderDisconnected(RelayStandin::Channel channel);
    void frameReceived(int count);
    void inputReceived(const QJsonObject &object);

private:
    struct Side
    {
        QTcpServer tcp;
        QWebSocketServer upgrade{QStringLiteral("zt4RelaySim"), QWebSocketServer::NonSecureMode};
        QPointer<QWebSocket> sender;
        QHash<quint16, QPointer<QTcpSocket>> raw;
        bool holding = false;
        QList<QPointer<QTcpSocket>> held;
    };

    HttpCoreAnswer openRoom();
    bool listenSide(Side &side);
    void accept(Channel channel);
    void onVideo(const QByteArray &message);
    void onEvents(const QByteArray &message);
    QTcpSocket *rawVideoSocket() const;
    Side &side(Channel channel) { return channel == Video ? m_video : m_events; }
    const Side &side(Channel channel) const { return channel == Video ? m_video : m_events; }

    StandinHttpServer m_http;
    QString m_token;
    Side m_video;
    Side m_events;
    QStringList m_codes;
    int m_nextCode = 100001;
    QStringList m_connections;
    QList<QByteArray> m_authorizations;
    int m_frames = 0;
    int m_otherVideo = 0;
    QByteArray m_lastFrame;
    QString m_frameFile;
    QList<QJsonObject> m_received;
    bool m_reading = true;
    QVariant m_receiveBuffer;
};
