#include "EventFactory.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QWheelEvent>

#include <cmath>

namespace {

const QString typeKey = QStringLiteral("type");
const QString buttonKey = QStringLiteral("button");
const QString buttonsKey = QStringLiteral("buttons");
const QString xKey = QStringLiteral("x");
const QString yKey = QStringLiteral("y");
const QString modifiersKey = QStringLiteral("modifiers");
const QString keyKey = QStringLiteral("key");
const QString textKey = QStringLiteral("text");

// Half away from zero, as the viewer rounds.
int rounded(double value)
{
    return int(std::lround(value));
}

// pixel × 65535 / extent in whole numbers; a window without extent gives 0.
int normalised(int pixel, int extent)
{
    if (extent <= 0)
        return 0;
    return int(qint64(pixel) * EventFactory::fullScale / extent);
}

QSize sizeOf(const QQuickWindow *window)
{
    return window ? window->size() : QSize();
}

QPointF globalOf(const QQuickWindow *window, QPoint local)
{
    return window ? QPointF(window->mapToGlobal(local)) : QPointF(local);
}

// The viewer's numbers are outside input: only values of the enums pass.
Qt::MouseButton buttonOf(const QJsonObject &object)
{
    const int button = object.value(buttonKey).toInt();
    const bool one = button > 0 && button <= int(Qt::MaxMouseButton) && (button & (button - 1)) == 0;
    return one ? Qt::MouseButton(button) : Qt::NoButton;
}

Qt::MouseButtons buttonsOf(const QJsonObject &object)
{
    return Qt::MouseButtons::fromInt(object.value(buttonsKey).toInt() & int(Qt::AllButtons));
}

Qt::KeyboardModifiers modifiersOf(const QJsonObject &object)
{
    return Qt::KeyboardModifiers::fromInt(object.value(modifiersKey).toInt() & int(Qt::KeyboardModifierMask));
}

Qt::ScrollPhase phaseOf(const QJsonObject &object)
{
    const int phase = object.value(QStringLiteral("phase")).toInt();
    return phase >= Qt::NoScrollPhase && phase <= Qt::ScrollMomentum ? Qt::ScrollPhase(phase) : Qt::NoScrollPhase;
}

QEvent::Type typeOf(const QJsonObject &object)
{
    const int type = object.value(typeKey).toInt();
    return type >= 0 && type <= int(QEvent::MaxUser) ? QEvent::Type(type) : QEvent::None;
}

// A coordinate of the viewer's scale, held to it before any conversion.
double coordinate(const QJsonObject &object, const QString &key)
{
    const double value = object.value(key).toDouble();
    return std::isfinite(value) ? qBound(0.0, value, double(EventFactory::fullScale)) : 0.0;
}

std::unique_ptr<QMouseEvent> mouseEvent(QEvent::Type type, const QJsonObject &object, const QQuickWindow *window)
{
    const QPointF local = EventFactory::localPosition(object, window);
    const QPointF global = globalOf(window, QPoint(int(local.x()), int(local.y())));
    return std::make_unique<QMouseEvent>(type, local, global, buttonOf(object), buttonsOf(object), modifiersOf(object),
                                         QPointingDevice::primaryPointingDevice());
}

std::unique_ptr<QKeyEvent> keyEvent(QEvent::Type type, const QJsonObject &object)
{
    return std::make_unique<QKeyEvent>(type, object.value(keyKey).toInt(), modifiersOf(object),
                                       object.value(textKey).toString(), false, 1);
}

} // namespace

QJsonObject EventFactory::serialize(const QEvent *event, QSize windowSize) const
{
    QJsonObject object;
    if (!event)
        return object;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // The position in the window, whichever item the event is being delivered to.
        const QPointF position = mouse->scenePosition();
        object.insert(typeKey, int(event->type()));
        object.insert(buttonKey, int(mouse->button()));
        object.insert(buttonsKey, int(mouse->buttons().toInt()));
        object.insert(xKey, normalised(rounded(position.x()), windowSize.width()));
        object.insert(yKey, normalised(rounded(position.y()), windowSize.height()));
        object.insert(modifiersKey, int(mouse->modifiers().toInt()));
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        object.insert(typeKey, int(event->type()));
        object.insert(keyKey, key->key());
        object.insert(modifiersKey, int(key->modifiers().toInt()));
        object.insert(textKey, key->text());
        break;
    }
    default:
        break;
    }
    return object;
}

EventFactory::EventSource EventFactory::sourceEvent(const QJsonObject &object) const
{
    const int type = object.value(typeKey).toInt();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return Mouse;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Keyboard;
    case QEvent::Wheel:
        return Wheel;
    default:
        return type > 1000 && type < Unsupported ? EventSource(type) : Unsupported;
    }
}

QPointF EventFactory::localPosition(const QJsonObject &object, const QQuickWindow *window)
{
    const QSize size = sizeOf(window);
    return {coordinate(object, xKey) * size.width() / double(fullScale),
            coordinate(object, yKey) * size.height() / double(fullScale)};
}

std::unique_ptr<QMouseEvent> EventFactory::deserializeMouseEvent(const QJsonObject &object,
                                                                 const QQuickWindow *window) const
{
    return mouseEvent(typeOf(object), object, window);
}

std::pair<std::unique_ptr<QMouseEvent>, std::unique_ptr<QMouseEvent>>
EventFactory::deserializeMouseClick(const QJsonObject &object, const QQuickWindow *window) const
{
    return {mouseEvent(QEvent::MouseButtonPress, object, window),
            mouseEvent(QEvent::MouseButtonRelease, object, window)};
}

std::unique_ptr<QKeyEvent> EventFactory::deserializeKeyboardEvent(const QJsonObject &object) const
{
    return keyEvent(typeOf(object), object);
}

std::pair<std::unique_ptr<QKeyEvent>, std::unique_ptr<QKeyEvent>>
EventFactory::deserializeKeyboardClick(const QJsonObject &object) const
{
    return {keyEvent(QEvent::KeyPress, object), keyEvent(QEvent::KeyRelease, object)};
}

std::unique_ptr<QWheelEvent> EventFactory::deserializeWheelEvent(const QJsonObject &object,
                                                                 const QQuickWindow *window) const
{
    const QSize size = sizeOf(window);
    // Whole numbers only (a fraction reads 0), held to the viewer's scale.
    auto scaled = [&object](const QString &key, int extent) {
        return int(qint64(qBound(0, object.value(key).toInt(), int(fullScale))) * extent / fullScale);
    };
    const QPoint local(scaled(xKey, size.width()), scaled(yKey, size.height()));
    const QPoint pixelDelta(object.value(QStringLiteral("delta_x")).toInt(),
                            object.value(QStringLiteral("delta_y")).toInt());
    const QPoint angleDelta(object.value(QStringLiteral("angle_x")).toInt(),
                            object.value(QStringLiteral("angle_y")).toInt());
    return std::make_unique<QWheelEvent>(QPointF(local), globalOf(window, local), pixelDelta, angleDelta,
                                         Qt::NoButton, Qt::NoModifier,
                                         phaseOf(object),
                                         object.value(QStringLiteral("inverted")).toBool(), Qt::MouseEventNotSynthesized,
                                         QPointingDevice::primaryPointingDevice());
}
