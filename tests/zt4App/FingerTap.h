#pragma once

// A finger's tap on a window's item: it goes down once the item stands still over frames the
// window drew, where nothing lies over it, as a person looks before tapping.
#include <QDebug>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTest>

#include <algorithm>
#include <functional>

namespace FingerTap {

// What a press at a scene point would reach first, as the window delivers it: the topmost
// (by z, then by order) shown and enabled item that takes the left button, clipping parents
// keeping their children to their own shape.
inline QQuickItem *pressTakerAt(QQuickItem *scope, const QPointF &scenePoint)
{
    if (!scope->isVisible() || !scope->isEnabled())
        return nullptr;
    const bool inside = scope->contains(scope->mapFromScene(scenePoint));
    if (scope->clip() && !inside)
        return nullptr;
    QList<QQuickItem *> children = scope->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (QQuickItem *taker = pressTakerAt(*child, scenePoint))
            return taker;
    }
    // The popups' layer takes every press while a drawer exists, but keeps only those that
    // fall to a shown popup (a modal one's dim included); the others go through to the page.
    if (scope->inherits("QQuickOverlay")
        && std::none_of(children.cbegin(), children.cend(), [](const QQuickItem *c) { return c->isVisible(); }))
        return nullptr;
    return inside && (scope->acceptedMouseButtons() & Qt::LeftButton) ? scope : nullptr;
}

// Whether a finger at the item's centre reaches it: the press goes to the item or a part of it,
// or, for an item that takes no press itself, to one that holds it.
inline bool underFinger(QQuickWindow *window, QQuickItem *item)
{
    const std::function<bool(QQuickItem *)> takesPresses = [&takesPresses](QQuickItem *candidate) {
        if (candidate->acceptedMouseButtons() & Qt::LeftButton)
            return true;
        const QList<QQuickItem *> children = candidate->childItems();
        return std::any_of(children.cbegin(), children.cend(), takesPresses);
    };
    QQuickItem *taker = pressTakerAt(window->contentItem(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
    if (!taker)
        return false;
    return taker == item || item->isAncestorOf(taker) || (taker->isAncestorOf(item) && !takesPresses(item));
}

// The item stands still over two frames the window has drawn (its layout is placed and no
// animation moves it) and a finger at its centre reaches it, nothing lying over it: as a person
// looks before tapping. A loaded machine draws seldom, so two looks between frames prove nothing.
[[nodiscard]] inline bool readyToTap(QQuickWindow *window, QQuickItem *target, int timeout)
{
    int frames = 0;
    const QMetaObject::Connection counted
        = QObject::connect(window, &QQuickWindow::afterAnimating, window, [&frames] { ++frames; });
    int looked = -1;
    int stillFrames = 0;
    QRectF place;
    // A list may remake its delegates while the finger waits: a target gone fails the tap.
    const QPointer<QQuickItem> alive(target);
    const QString name = target->objectName();
    const bool ready = QTest::qWaitFor(
        [&] {
            if (!alive)
                return true;
            window->update();
            if (frames == looked)
                return false;
            looked = frames;
            const QRectF now = target->mapRectToScene(target->boundingRect());
            stillFrames = now == place ? stillFrames + 1 : 0;
            place = now;
            return stillFrames >= 2 && target->isVisible() && target->isEnabled() && underFinger(window, target);
        },
        timeout);
    QObject::disconnect(counted);
    if (!alive) {
        qWarning() << "the item to tap went away:" << name;
        return false;
    }
    if (!ready) {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        qWarning() << "not tappable:" << target << "at" << centre << "a press there reaches"
                   << pressTakerAt(window->contentItem(), centre);
    }
    return ready;
}

// A press and a release at the item's centre, as a finger would tap: what is on top there takes it.
[[nodiscard]] inline bool tap(QQuickWindow *window, QQuickItem *target, int timeout)
{
    if (!target) {
        qWarning("nothing to tap");
        return false;
    }
    if (!readyToTap(window, target, timeout))
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    if (!QRectF(QPointF(0, 0), window->size()).contains(centre)) {
        qWarning() << "outside the window:" << target << centre;
        return false;
    }
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

} // namespace FingerTap
