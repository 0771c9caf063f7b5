#include "IdleMemoryRelease.h"

#include "core/PoolWork.h"

#include <QEvent>
#include <QPointer>
#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

void trimHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

IdleMemoryRelease::IdleMemoryRelease(int idleMs, int busyMs, QObject *parent) : QObject(parent), m_busyMs(busyMs)
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(idleMs);
    connect(&m_pause, &QTimer::timeout, this, &IdleMemoryRelease::release);
    m_pause.start();
}

void IdleMemoryRelease::touched()
{
    m_pause.start();
}

void IdleMemoryRelease::paymentEnded()
{
    if (m_trimming || (m_sinceTrim.isValid() && m_sinceTrim.elapsed() < m_busyMs))
        return;
    m_trimming = true;
    m_sinceTrim.start();
    // The walk takes tens of milliseconds on a day's heap, and the window goes back to the orders
    // page meanwhile. The release may go before it ends (the core's at exit).
    const QPointer<IdleMemoryRelease> guard(this);
    PoolWork::run(QThreadPool::globalInstance(), [] { trimHeap(); }).then(PoolWork::lastingContext(), [guard] {
        if (!guard)
            return;
        guard->m_trimming = false;
        Q_EMIT guard->releasedBetweenGuests();
    });
}

bool IdleMemoryRelease::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        touched();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void IdleMemoryRelease::release()
{
    trimHeap();
    m_sinceTrim.start();
    Q_EMIT released();
}
