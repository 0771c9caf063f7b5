#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

// Events a test waits for before it checks that something did not happen, or that something came
// no sooner than a time.
namespace TestSupport {

// Waits, with the event loop running, until receiver's thread has run everything queued to it
// before this call: a state told across threads by a queued call or signal has arrived by then.
inline bool runQueuedBefore(QObject *receiver, int timeoutMs = 30000)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(receiver, [ran] { ran->store(true); }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran->load(); }, timeoutMs);
}

// Waits for rounds of a precise timer of intervalMs started now, on this thread: a timer of this
// thread started before it with no longer an interval has fired at least rounds - 1 times by
// then, if it runs (a coarse one may be late by 5 %, never by a whole round).
inline bool timerRounds(int intervalMs, int rounds, int timeoutMs = 30000)
{
    int fired = 0;
    QTimer after;
    after.setTimerType(Qt::PreciseTimer);
    QObject::connect(&after, &QTimer::timeout, [&fired] { ++fired; });
    after.start(intervalMs);
    return QTest::qWaitFor([&fired, rounds] { return fired >= rounds; }, timeoutMs);
}

// A precise timer of this thread started at once, that a test holds an event up against: the event
// came no sooner than the interval after this start. The event is marked on this thread as it is seen
// there (it may be another thread's); a timer started then comes due after this one when the event came
// past this one's deadline, and timers of one thread fire in the order of their deadlines at any load,
// a precise one never early: no clock is read. firedBeforeMark() waits for the mark's timer and tells.
class ReferenceTimer
{
public:
    explicit ReferenceTimer(int intervalMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_fired = true; });
        m_timer.start(intervalMs);
    }

    // The event is seen now; the first mark counts.
    void mark()
    {
        if (m_mark.isActive() || m_marked)
            return;
        m_mark.setTimerType(Qt::PreciseTimer);
        m_mark.setSingleShot(true);
        QObject::connect(&m_mark, &QTimer::timeout, [this] {
            m_marked = true;
            m_firedAtMark = m_fired;
        });
        m_mark.start(0);
    }

    // Whether this timer had fired before the mark's came due: false without a mark.
    bool firedBeforeMark(int timeoutMs = 30000)
    {
        if (!m_marked && !m_mark.isActive())
            return false;
        return QTest::qWaitFor([this] { return m_marked; }, timeoutMs) && m_firedAtMark;
    }

private:
    QTimer m_timer;
    QTimer m_mark;
    bool m_fired = false;
    bool m_marked = false;
    bool m_firedAtMark = false;
};

} // namespace TestSupport
