#pragma once

#include "EventFactory.h"
#include "EventManager.h"
#include "FpsRater.h"
#include "core/IService.h"

#include <QAbstractSocket>
#include <QNetworkAccessManager>
#include <QPoint>
#include <QPointer>
#include <QVariant>
#include <QWebSocket>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class AppEnv;
class QNetworkReply;
class QQmlApplicationEngine;
class QQuickWindow;

// Remote support: on the user's request it asks the relay for a room, shows
// its code, streams JPEG pictures of the main window on the room's video
// socket and carries input both ways on its event socket. Every step reaches
// the interface as a status word through changeStatus.
class RemoteControlService : public IService
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Published by the application core")
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged FINAL)
public:
    // The relay takes the bearer token only over https and wss, or on this machine.
    static bool mayCarryToken(const QUrl &url);

    RemoteControlService(AppEnv *env, QObject *parent = nullptr);
    ~RemoteControlService() override;

    // Takes the engine's first root object as the window it captures and drives.
    void setQmlEngine(const QQmlApplicationEngine *engine);
    // The relay, installed by the entry as the application-wide event filter.
    using QObject::eventFilter;
    QObject *eventFilter();

    bool isConnected() const { return m_isConnected; }
    // A room request unanswered this long fails; 30 s unless a test shortens it.
    void setRoomTimeout(std::chrono::milliseconds timeout) { m_roomTimeout = timeout; }

Q_SIGNALS:
    void isConnectedChanged();
    void remoteMouseMove(QPoint p);
    void changeStatus(const QString &status, const QVariant &data = QVariant());

public Q_SLOTS:
    // Nothing runs until the user asks for support.
    void run() override {}
    void start();
    void stop() override;

private Q_SLOTS:
    void onConnectedVideo();
    void onDisconnectedVideo();
    void onConnectedEvent();
    void onDisconnectedEvent();
    void onError(QAbstractSocket::SocketError error);
    void captureAndSendScreen(int quality);
    void eventRecived(const QByteArray &message);
    void sendEvent(QEvent *event);
    void serverEvent(EventFactory::EventSource e);

private:
    void roomAnswered(QNetworkReply *reply, bool timedOut);
    // Logged with its cause, shown with its text.
    void failStart(const QString &cause, const QString &text);
    QByteArray authorization() const;
    void setConnected(bool connected);

    AppEnv *m_env;
    QPointer<QQuickWindow> m_window;
    // The two sockets and their pacer, made with the first room: a socket's
    // construction sets up TLS, which no start of the terminal should wait for.
    struct Link
    {
        QWebSocket video{QString(), QWebSocketProtocol::Version13};
        QWebSocket events{QString(), QWebSocketProtocol::Version13};
        FpsRater rater{&video};
    };
    Link &link();

    std::unique_ptr<Link> m_link;
    bool m_isConnected = false;
    EventManager m_eventManager{{QEvent::MouseMove}};
    QNetworkAccessManager m_network;
    std::chrono::milliseconds m_roomTimeout{30000};
};
