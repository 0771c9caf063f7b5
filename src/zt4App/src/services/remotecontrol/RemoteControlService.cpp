#include "RemoteControlService.h"

#include "core/Logger.h"
#include "env/AppEnv.h"

#include <QBuffer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <memory>

namespace {

const QString startStatus = QStringLiteral("start");
const QString errorStartStatus = QStringLiteral("error_start");

void log(const QString &text, const char *function, int level)
{
    Logger::debugInfo(text, QByteArrayLiteral("remotecontrolservice"), function, __LINE__, level);
}

template <typename Enum>
QString enumName(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

QString unsafeAddressText()
{
    return QObject::tr("Токен поддержки передаётся только по https и wss или на этот компьютер");
}

QString timeoutText()
{
    return QObject::tr("Сервер удалённой поддержки не ответил");
}

// A socket still opening has nothing to close yet: it is abandoned, so that
// it does not come up alone after its partner failed.
void closeOrAbort(QWebSocket &socket)
{
    if (socket.isValid())
        socket.close(QWebSocketProtocol::CloseCodeNormal, QString());
    else if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
}

} // namespace

bool RemoteControlService::mayCarryToken(const QUrl &url)
{
    const QString host = url.host();
    // Without a host the request goes nowhere and fails on its own.
    if (host.isEmpty())
        return true;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return true;
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

RemoteControlService::RemoteControlService(AppEnv *env, QObject *parent)
    : IService(parent), m_env(env)
{
    connect(&m_eventManager, &EventManager::newEvent, this, &RemoteControlService::sendEvent);
    connect(&m_eventManager, &EventManager::serverEvent, this, &RemoteControlService::serverEvent);
    connect(&m_eventManager, &EventManager::remoteMouseMove, this, &RemoteControlService::remoteMouseMove);
}

RemoteControlService::Link &RemoteControlService::link()
{
    if (m_link)
        return *m_link;
    m_link = std::make_unique<Link>();
    QWebSocket *video = &m_link->video;
    QWebSocket *events = &m_link->events;
    connect(&m_link->rater, &FpsRater::sendFrame, this, &RemoteControlService::captureAndSendScreen);
    connect(video, &QWebSocket::connected, this, &RemoteControlService::onConnectedVideo);
    connect(video, &QWebSocket::disconnected, this, &RemoteControlService::onDisconnectedVideo);
    connect(video, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, &RemoteControlService::onError);
    connect(events, &QWebSocket::connected, this, &RemoteControlService::onConnectedEvent);
    connect(events, &QWebSocket::disconnected, this, &RemoteControlService::onDisconnectedEvent);
    connect(events, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &RemoteControlService::onError);
    connect(events, &QWebSocket::binaryMessageReceived, this, &RemoteControlService::eventRecived);
    return *m_link;
}

RemoteControlService::~RemoteControlService()
{
    // The sockets close as members go; nothing of this object may answer them then.
    if (!m_link)
        return;
    m_link->video.disconnect(this);
    m_link->events.disconnect(this);
    m_link->rater.stop();
}

void RemoteControlService::setQmlEngine(const QQmlApplicationEngine *engine)
{
    if (!engine || engine->rootObjects().isEmpty())
        return;
    m_window = qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    m_eventManager.setQQuickWindow(m_window);
}

QObject *RemoteControlService::eventFilter()
{
    return &m_eventManager;
}

QByteArray RemoteControlService::authorization() const
{
    return QByteArrayLiteral("Bearer ") + m_env->remoteControlConfig.value().token.toLocal8Bit();
}

void RemoteControlService::failStart(const QString &cause, const QString &text)
{
    log(QStringLiteral("%1 %2").arg(cause, text), "start", Logger::Critical);
    Q_EMIT changeStatus(errorStartStatus, text);
}

void RemoteControlService::start()
{
    log(QStringLiteral("remote control start"), "start", Logger::Info);
    Q_EMIT changeStatus(startStatus);

    const QUrl url(m_env->remoteControlConfig.value().host + QStringLiteral("/rooms"));
    if (!mayCarryToken(url)) {
        failStart(url.toDisplayString(), unsafeAddressText());
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Authorization"), authorization());
    // A redirect could carry the token to an address the check above never saw.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network.post(request, QByteArray());

    auto timedOut = std::make_shared<bool>(false);
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(m_roomTimeout);
    connect(reply, &QNetworkReply::finished, this, [this, reply, timedOut] { roomAnswered(reply, *timedOut); });
}

void RemoteControlService::roomAnswered(QNetworkReply *reply, bool timedOut)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        failStart(enumName(reply->error()), timedOut ? timeoutText() : reply->errorString());
        return;
    }
    const QJsonObject room = QJsonDocument::fromJson(reply->readAll()).object();
    const QUrl video(room.value(QStringLiteral("ws_video")).toString() + QStringLiteral("/sender"));
    const QUrl events(room.value(QStringLiteral("ws_events")).toString() + QStringLiteral("/sender"));
    if (!mayCarryToken(video) || !mayCarryToken(events)) {
        failStart(video.toDisplayString() + QLatin1Char(' ') + events.toDisplayString(), unsafeAddressText());
        return;
    }
    QNetworkRequest videoRequest(video);
    videoRequest.setRawHeader(QByteArrayLiteral("Authorization"), authorization());
    link().video.open(videoRequest);
    QNetworkRequest eventsRequest(events);
    eventsRequest.setRawHeader(QByteArrayLiteral("Authorization"), authorization());
    link().events.open(eventsRequest);
    Q_EMIT changeStatus(QStringLiteral("wait_connect_receiver"), room.value(QStringLiteral("code")).toString());
}

void RemoteControlService::stop()
{
    log(QStringLiteral("remote control stop"), "stop", Logger::Info);
    Q_EMIT changeStatus(QStringLiteral("stop"));
    if (!m_link)
        return;
    m_link->rater.stop();
    m_link->video.close(QWebSocketProtocol::CloseCodeNormal, QString());
    m_link->events.close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void RemoteControlService::setConnected(bool connected)
{
    m_isConnected = connected;
    Q_EMIT isConnectedChanged();
}

void RemoteControlService::onConnectedVideo()
{
    link().rater.start();
    log(QStringLiteral("Connected to server"), "onConnectedVideo", Logger::Debug);
    Q_EMIT changeStatus(QStringLiteral("video_connected"));
}

void RemoteControlService::onDisconnectedVideo()
{
    log(QStringLiteral("Disconnected video from server"), "onDisconnectedVideo", Logger::Debug);
    Q_EMIT changeStatus(QStringLiteral("video_disconnected"));
}

void RemoteControlService::onConnectedEvent()
{
    setConnected(true);
    Q_EMIT changeStatus(QStringLiteral("event_connected"));
}

void RemoteControlService::onDisconnectedEvent()
{
    setConnected(false);
    Q_EMIT changeStatus(QStringLiteral("event_disconnected"));
    log(QStringLiteral("Disconnected event from server"), "onDisconnectedEvent", Logger::Debug);
}

void RemoteControlService::onError(QAbstractSocket::SocketError error)
{
    // No status here: the closing sockets report their own disconnection.
    Link &sockets = link();
    sockets.rater.stop();
    closeOrAbort(sockets.video);
    closeOrAbort(sockets.events);
    log(QStringLiteral("WebSocket error: %1").arg(enumName(error)), "onError", Logger::Debug);
}

void RemoteControlService::captureAndSendScreen(int quality)
{
    if (!m_window)
        return;
    const QImage image = m_window->grabWindow();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        return;
    if (m_link && m_link->video.isValid())
        m_link->video.sendBinaryMessage(jpeg);
}

void RemoteControlService::eventRecived(const QByteArray &message)
{
    // Unreadable JSON gives an empty object, which the relay ignores.
    m_eventManager.handleRemoteEvent(QJsonDocument::fromJson(message).object());
}

void RemoteControlService::sendEvent(QEvent *event)
{
    if (!m_link || !m_link->events.isValid() || !m_window)
        return;
    const QJsonObject object = EventFactory().serialize(event, m_window->size());
    m_link->events.sendBinaryMessage(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

void RemoteControlService::serverEvent(EventFactory::EventSource e)
{
    switch (e) {
    case EventFactory::VideoReceiverConnected:
        Q_EMIT changeStatus(QStringLiteral("video_receiver_connected"));
        break;
    case EventFactory::VideoReceiverDisconnected:
    case EventFactory::VideoReceiverClosed:
        Q_EMIT changeStatus(QStringLiteral("video_receiver_disconnected"));
        break;
    case EventFactory::EventReceiverConnected:
        Q_EMIT changeStatus(QStringLiteral("event_receiver_connected"));
        break;
    case EventFactory::EventReceiverDisconnected:
        Q_EMIT changeStatus(QStringLiteral("event_receiver_disconnected"));
        break;
    default:
        break;
    }
}
