#include "EventManager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QWheelEvent>

#include <cmath>

EventManager::EventManager(const QList<QEvent::Type> &types, QObject *parent)
    : QObject(parent), m_types(types)
{
}

void EventManager::setQQuickWindow(QQuickWindow *window)
{
    m_window = window;
}

void EventManager::post(QEvent *event)
{
    // The queue owns the event and delivers it on a later turn, in posting order.
    QCoreApplication::postEvent(m_window.data(), event, Qt::NormalEventPriority);
}

void EventManager::handleRemoteEvent(const QJsonObject &object)
{
    if (!m_window)
        return;
    const EventFactory::EventSource source = m_factory.sourceEvent(object);
    switch (source) {
    case EventFactory::Mouse: {
        std::unique_ptr<QMouseEvent> event = m_factory.deserializeMouseEvent(object, m_window);
        if (event->type() == QEvent::MouseMove) {
            const QPointF local = event->position();
            Q_EMIT remoteMouseMove(QPoint(int(std::lround(local.x())), int(std::lround(local.y()))));
        }
        post(event.release());
        break;
    }
    case EventFactory::Keyboard:
        post(m_factory.deserializeKeyboardEvent(object).release());
        break;
    case EventFactory::Wheel:
        post(m_factory.deserializeWheelEvent(object, m_window).release());
        break;
    case EventFactory::MouseClick: {
        auto [press, release] = m_factory.deserializeMouseClick(object, m_window);
        post(press.release());
        post(release.release());
        break;
    }
    case EventFactory::KeyboardClick: {
        auto [press, release] = m_factory.deserializeKeyboardClick(object);
        post(press.release());
        post(release.release());
        break;
    }
    case EventFactory::VideoReceiverConnected:
    case EventFactory::VideoReceiverDisconnected:
    case EventFactory::VideoReceiverClosed:
    case EventFactory::EventReceiverConnected:
    case EventFactory::EventReceiverDisconnected:
        Q_EMIT serverEvent(source);
        break;
    default:
        break;
    }
}

bool EventManager::eventFilter(QObject *watched, QEvent *event)
{
    if (m_types.contains(event->type()))
        Q_EMIT newEvent(event);
    return QObject::eventFilter(watched, event);
}
