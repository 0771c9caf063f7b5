#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTest>

#include <atomic>
#include <memory>

namespace TestSupport {

// Waits, with the event loop running, until receiver's thread has run everything queued to it
// before this call: a state told across threads by a queued call or signal has arrived by then.
// The barrier for a check that something queued did not happen.
inline bool runQueuedBefore(QObject *receiver, int timeoutMs = 30000)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(receiver, [ran] { ran->store(true); }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran->load(); }, timeoutMs);
}

} // namespace TestSupport
