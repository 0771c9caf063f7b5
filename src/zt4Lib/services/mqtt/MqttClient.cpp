#include "MqttClient.h"

#include "core/Logger.h"

#include <QMetaObject>
#include <QPointer>

#include <mosquitto.h>

#include <mutex>

namespace {
constexpr int kKeepAliveSeconds = 60;

void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}
} // namespace

MqttClient::MqttClient(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<MqttMessage>();
}

// Made on the first connection: a terminal that never connects makes no client.
bool MqttClient::makeClient()
{
    if (m_mosq && m_madeWithId == m_clientId)
        return true;
    if (m_mosq) {
        mosquitto_destroy(m_mosq);
        m_mosq = nullptr;
    }
    initLibrary();
    // Without an id: a random one and a clean session, nothing kept for us at the broker.
    const QByteArray id = m_clientId.toUtf8();
    m_mosq = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), id.isEmpty(), this);
    if (!m_mosq)
        return false;
    m_madeWithId = m_clientId;
    mosquitto_connect_with_flags_callback_set(m_mosq, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(m_mosq, &MqttClient::onDisconnect);
    mosquitto_message_callback_set(m_mosq, &MqttClient::onMessage);
    mosquitto_publish_callback_set(m_mosq, &MqttClient::onPublish);
    return true;
}

MqttClient::~MqttClient()
{
    if (!m_mosq)
        return;
    ++m_session;
    mosquitto_disconnect(m_mosq);
    stopLoop();
    mosquitto_destroy(m_mosq);
}

QString MqttClient::stateName(State state)
{
    switch (state) {
    case State::Disconnected:
        return QStringLiteral("Disconnected");
    case State::Connecting:
        return QStringLiteral("Connecting");
    case State::Connected:
        return QStringLiteral("Connected");
    }
    return {};
}

template <typename Job>
void MqttClient::post(Job job)
{
    const quint64 session = m_session.load();
    QPointer<MqttClient> guard(this);
    QMetaObject::invokeMethod(
        this,
        [guard, session, job = std::move(job)]() mutable {
            if (guard && guard->m_session.load() == session)
                job(guard.data());
        },
        Qt::QueuedConnection);
}

// A refused login or a lost connection also ends the library's loop, which
// would otherwise retry on its own.
void MqttClient::onConnect(struct mosquitto *mosq, void *self, int rc, int flags)
{
    if (rc != 0)
        mosquitto_disconnect(mosq);
    auto *client = static_cast<MqttClient *>(self);
    // The CONNACK's first flag: the broker resumed the session it kept.
    const bool sessionPresent = rc == 0 && (flags & 0x01) != 0;
    client->post([rc, sessionPresent](MqttClient *c) {
        if (rc == 0) {
            c->m_sessionPresent = sessionPresent;
            c->setState(State::Connected);
        } else {
            ZT_LOG(QStringLiteral("mqtt connection refused: %1").arg(QString::fromUtf8(mosquitto_connack_string(rc))),
                   "onConnect", Logger::Warning);
            c->setState(State::Disconnected);
        }
    });
}

void MqttClient::onDisconnect(struct mosquitto *mosq, void *self, int)
{
    mosquitto_disconnect(mosq);
    static_cast<MqttClient *>(self)->post([](MqttClient *c) { c->setState(State::Disconnected); });
}

void MqttClient::onMessage(struct mosquitto *, void *self, const struct mosquitto_message *message)
{
    MqttMessage copy;
    copy.topic = QString::fromUtf8(message->topic);
    if (message->payload && message->payloadlen > 0)
        copy.payload = QByteArray(static_cast<const char *>(message->payload), message->payloadlen);
    auto *client = static_cast<MqttClient *>(self);
    {
        const std::lock_guard<std::mutex> lock(client->m_tapMutex);
        if (client->m_tap && client->m_tap(copy))
            return;
    }
    client->post(
        [copy = std::move(copy)](MqttClient *c) { Q_EMIT c->messageReceived(copy); });
}

void MqttClient::onPublish(struct mosquitto *, void *self, int messageId)
{
    static_cast<MqttClient *>(self)->post([messageId](MqttClient *c) { Q_EMIT c->delivered(messageId); });
}

void MqttClient::setTap(Tap tap)
{
    const std::lock_guard<std::mutex> lock(m_tapMutex);
    m_tap = std::move(tap);
}

void MqttClient::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void MqttClient::stopLoop()
{
    if (!m_loopRunning)
        return;
    // The disconnect above wakes the loop; it ends without retrying.
    mosquitto_loop_stop(m_mosq, false);
    m_loopRunning = false;
}

void MqttClient::connectToHost()
{
    if (m_state != State::Disconnected)
        return;
    stopLoop();
    if (!makeClient())
        return;
    ++m_session;
    const QByteArray user = m_username.toUtf8();
    const QByteArray password = m_password.toUtf8();
    mosquitto_username_pw_set(m_mosq, user.isEmpty() ? nullptr : user.constData(),
                              password.isEmpty() ? nullptr : password.constData());
    setState(State::Connecting);
    const int rc = mosquitto_connect_async(m_mosq, m_host.toUtf8().constData(), m_port, kKeepAliveSeconds);
    m_loopRunning = rc == MOSQ_ERR_SUCCESS && mosquitto_loop_start(m_mosq) == MOSQ_ERR_SUCCESS;
    if (!m_loopRunning) {
        ZT_LOG(QStringLiteral("mqtt connect failed: %1").arg(QString::fromUtf8(mosquitto_strerror(rc))), "connectToHost",
               Logger::Warning);
        // Reported like any lost connection, through the event loop.
        post([](MqttClient *c) { c->setState(State::Disconnected); });
    }
}

void MqttClient::disconnectFromHost()
{
    if (!m_mosq)
        return;
    ++m_session;
    mosquitto_disconnect(m_mosq);
    stopLoop();
    setState(State::Disconnected);
}

bool MqttClient::subscribe(const QString &filter, int qos)
{
    if (!m_mosq || m_state != State::Connected)
        return false;
    return mosquitto_subscribe(m_mosq, nullptr, filter.toUtf8().constData(), qos) == MOSQ_ERR_SUCCESS;
}

bool MqttClient::unsubscribe(const QString &filter)
{
    if (!m_mosq || m_state != State::Connected)
        return false;
    return mosquitto_unsubscribe(m_mosq, nullptr, filter.toUtf8().constData()) == MOSQ_ERR_SUCCESS;
}

bool MqttClient::publish(const QString &topic, const QByteArray &payload, int qos, bool retain, int *messageId)
{
    if (!m_mosq)
        return false;
    return mosquitto_publish(m_mosq, messageId, topic.toUtf8().constData(), int(payload.size()), payload.constData(), qos,
                             retain)
        == MOSQ_ERR_SUCCESS;
}
