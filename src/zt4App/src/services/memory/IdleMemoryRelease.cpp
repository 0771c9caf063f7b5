#include "IdleMemoryRelease.h"

#include <QEvent>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

IdleMemoryRelease::IdleMemoryRelease(int idleMs, QObject *parent) : QObject(parent)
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
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    Q_EMIT released();
}
