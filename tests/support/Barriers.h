#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

// Events a test waits for before it checks that something did not happen.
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

} // namespace TestSupport
