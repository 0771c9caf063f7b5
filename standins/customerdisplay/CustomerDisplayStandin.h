#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

// The customer-display application a terminal feeds: a WebSocket server on
// port 30058 of a loopback address. It accepts connections, refuses them (the
// connection closes before the handshake), drops them right after the
// handshake, or answers the handshake with garbage and leaves the connection
// open, and records every message it receives.
class CustomerDisplayStandin : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 30058;

    enum class Mode { Accept, Refuse, Drop, Garbage };

    struct Message
    {
        int connection = 0;
        QByteArray data;
        bool binary = true;
        // Monotonic nanoseconds (QElapsedTimer's clock) when it arrived.
        qint64 receivedNs = 0;

        // The {"path", "content"} object, empty for text that is none.
        QJsonObject json() const;
        QString path() const;
        QJsonObject content() const;
    };

    explicit CustomerDisplayStandin(Mode mode = Mode::Accept, QObject *parent = nullptr);
    ~CustomerDisplayStandin() override;

    bool listen(const QHostAddress &address, quint16 port = kPort);
    // Listens on a random 127.x.y.z of its own (never 127.0.0.1), trying
    // other addresses while a bind fails, so parallel tests never meet.
    bool listenOnRandomLoopback(int attempts = 50);
    QHostAddress address() const { return m_tcp.serverAddress(); }
    quint16 port() const { return m_tcp.serverPort(); }
    void close();

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }

    // Closes every open connection from the display's side.
    void dropAll();
    // Sends a binary message to the terminal on every open connection, as a display that talks back.
    void sendToAll(const QByteArray &data);

    // While held, a new connection waits before its handshake is answered, so
    // the terminal's socket stays opening; released, the handshakes are answered.
    void holdHandshakes(bool hold);
    // Held connections the terminal has not given up on.
    int heldHandshakes() const;

    int attempts() const { return m_attempts; }
    int accepted() const { return m_accepted; }
    int refused() const { return m_refused; }
    int openConnections() const;
    QList<Message> messages() const { return m_messages; }
    // The received messages with this path, in arrival order.
    QList<Message> messagesWithPath(const QString &path) const;
    void clearMessages() { m_messages.clear(); }

Q_SIGNALS:
    void connectionAccepted();
    void messageReceived(const CustomerDisplayStandin::Message &message);

private:
    void onTcpConnection();
    void onWebSocket();
    void record(int connection, const QByteArray &data, bool binary);

    Mode m_mode;
    QTcpServer m_tcp;
    QWebSocketServer m_ws;
    QList<QPointer<QWebSocket>> m_sockets;
    bool m_holding = false;
    QList<QPointer<QTcpSocket>> m_held;
    QList<Message> m_messages;
    QElapsedTimer m_clock;
    int m_attempts = 0;
    int m_accepted = 0;
    int m_refused = 0;
};
