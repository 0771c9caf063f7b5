#pragma once

#include "EventFactory.h"

#include <QEvent>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QQuickWindow;

// The relay between the application's input and the remote support event
// socket. Installed as the application-wide event filter, it announces every
// event of the chosen types before it is delivered; objects from the viewer
// become events posted to the QML window, or relay notices.
class EventManager : public QObject
{
    Q_OBJECT
public:
    explicit EventManager(const QList<QEvent::Type> &types, QObject *parent = nullptr);

    void setQQuickWindow(QQuickWindow *window);
    // Dropped, not queued, while no window is set.
    void handleRemoteEvent(const QJsonObject &object);
    // Never consumes the event.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void newEvent(QEvent *event);
    // The window position of the viewer's mouse.
    void remoteMouseMove(QPoint p);
    void serverEvent(EventFactory::EventSource e);

private:
    void post(QEvent *event);

    const QList<QEvent::Type> m_types;
    EventFactory m_factory;
    QPointer<QQuickWindow> m_window;
};
