#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSize>

#include <memory>
#include <utility>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QQuickWindow;
class QWheelEvent;

// The codec between Qt input events and the JSON objects of the remote
// support event socket. Coordinates travel normalised to the window: 0 at the
// left or top edge, 65535 at the right or bottom edge. No state.
class EventFactory
{
    Q_GADGET
public:
    enum EventSource {
        Mouse = 0,
        Keyboard = 1,
        Wheel = 2,
        MouseClick = 1001,
        KeyboardClick = 1002,
        VideoReceiverConnected = 1501,
        VideoReceiverDisconnected = 1502,
        // The relay's second notice of the viewer leaving the video socket.
        VideoReceiverClosed = 1503,
        EventReceiverConnected = 1504,
        EventReceiverDisconnected = 1505,
        Unsupported = 65535,
    };
    Q_ENUM(EventSource)

    static constexpr int fullScale = 65535;

    // Mouse presses, releases and moves and key presses and releases; any
    // other event gives an empty object.
    QJsonObject serialize(const QEvent *event, QSize windowSize) const;
    // A "type" above 1000 classifies as itself, so unknown protocol kinds
    // pass here and are ignored by the relay.
    EventSource sourceEvent(const QJsonObject &object) const;

    std::unique_ptr<QMouseEvent> deserializeMouseEvent(const QJsonObject &object, const QQuickWindow *window) const;
    // The press first, the release second, at the same position.
    std::pair<std::unique_ptr<QMouseEvent>, std::unique_ptr<QMouseEvent>>
    deserializeMouseClick(const QJsonObject &object, const QQuickWindow *window) const;
    std::unique_ptr<QKeyEvent> deserializeKeyboardEvent(const QJsonObject &object) const;
    std::pair<std::unique_ptr<QKeyEvent>, std::unique_ptr<QKeyEvent>>
    deserializeKeyboardClick(const QJsonObject &object) const;
    // Wheel positions land on whole pixels, unlike mouse positions.
    std::unique_ptr<QWheelEvent> deserializeWheelEvent(const QJsonObject &object, const QQuickWindow *window) const;

    // The window position of a mouse or click object, as real numbers.
    static QPointF localPosition(const QJsonObject &object, const QQuickWindow *window);
};
