#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

struct mosquitto;
struct mosquitto_message;

// One message received on a subscription.
struct MqttMessage
{
    QString topic;
    QByteArray payload;
};

Q_DECLARE_METATYPE(MqttMessage)

// A small MQTT client over libmosquitto. The library's network thread runs
// the connection; everything it reports reaches the client's own thread by
// queued calls, so signals and states change only there. The client never
// reconnects by itself: once it reports Disconnected, a new connect is the
// owner's decision.
class MqttClient : public QObject
{
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Connected };
    Q_ENUM(State)

    explicit MqttClient(QObject *parent = nullptr);
    ~MqttClient() override;

    void setHostname(const QString &host) { m_host = host; }
    QString hostname() const { return m_host; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    void setUsername(const QString &user) { m_username = user; }
    QString username() const { return m_username; }
    void setPassword(const QString &password) { m_password = password; }
    // Whether the client is set to this broker under this login and password.
    bool isSetFor(const QString &host, int port, const QString &user, const QString &password) const
    {
        return m_host == host && m_port == port && m_username == user && m_password == password;
    }
    // A stable id asks the broker for a lasting session: what the subscriptions
    // match while the client is away is kept for it, and handed over when it
    // comes back with the same id. Empty (the default): a random id and a clean
    // session. Taken at the next connection.
    void setClientId(const QString &id) { m_clientId = id; }
    QString clientId() const { return m_clientId; }
    // Whether the broker still held this client's session at the last
    // connection; false for a clean session and for one the broker lost.
    bool sessionPresent() const { return m_sessionPresent; }

    State state() const { return m_state; }
    static QString stateName(State state);

    // Starts connecting with the host and credentials set; nothing while a
    // connection is up or under way. A broker that cannot be reached or that
    // refuses the login ends in Disconnected.
    void connectToHost();
    // Closes the connection and stops the network thread; Disconnected follows.
    void disconnectFromHost();

    // False when not connected or the library refused the request.
    bool subscribe(const QString &filter, int qos);
    bool unsubscribe(const QString &filter);
    // Queues a publication; false when the library refused it (not connected,
    // topic invalid). `messageId` gets the id delivered() names. Safe from the
    // client's thread only.
    bool publish(const QString &topic, const QByteArray &payload, int qos, bool retain = false, int *messageId = nullptr);

    // Sees each message first, on the network thread: one it takes (answers true) is
    // not queued to the client's thread. Set from the client's thread; a call under
    // way has ended when setTap returns, so clearing it before the tap's owner goes
    // is safe.
    using Tap = std::function<bool(const MqttMessage &message)>;
    void setTap(Tap tap);

Q_SIGNALS:
    void stateChanged(MqttClient::State state);
    void messageReceived(const MqttMessage &message);
    // The broker has the publication (its acknowledgement, at QoS 1): told in the session it
    // was published in, never for one lost with its connection.
    void delivered(int messageId);

private:
    // Called on the network thread.
    static void onConnect(struct mosquitto *mosq, void *self, int rc, int flags);
    static void onDisconnect(struct mosquitto *mosq, void *self, int rc);
    static void onMessage(struct mosquitto *mosq, void *self, const struct mosquitto_message *message);
    static void onPublish(struct mosquitto *mosq, void *self, int messageId);

    void setState(State state);
    // Runs job on the client's thread unless the session has ended by then.
    template <typename Job>
    void post(Job job);
    void stopLoop();
    // The library's client, made on the first connection and again when the id
    // changed; false when the library could not make one.
    bool makeClient();

    struct mosquitto *m_mosq = nullptr;
    QString m_host = QStringLiteral("127.0.0.1");
    int m_port = 1883;
    QString m_username;
    QString m_password;
    QString m_clientId;
    // The id the library's client was made with.
    QString m_madeWithId;
    bool m_sessionPresent = false;
    State m_state = State::Disconnected;
    bool m_loopRunning = false;
    // Each connect starts a session; reports of an ended one are dropped.
    std::atomic<quint64> m_session{0};
    std::mutex m_tapMutex;
    Tap m_tap;
};
