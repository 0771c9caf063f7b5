#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <type_traits>
#include <utility>

// Qt 6.4 runs a continuation twice when it is attached to a future just as
// another thread finishes it: the attaching thread sees the future finished
// and runs the continuation, the finishing thread then finds it stored and
// runs it again, on a promise already moved away, and the process crashes.
// So work the GUI thread hands to the pool ends only once the GUI thread is
// back in its event loop, past the continuations its caller attaches at once.
// A GUI thread that blocks instead of going back holds the end a moment only.
namespace PoolWork {

// How long finished work waits for the GUI thread to come back to its loop.
inline constexpr int kAttachWaitMs = 100;

// Made where work is handed to the pool; wait(), on the pool, returns once
// the thread that made it on the GUI thread is back in its loop, or after
// kAttachWaitMs. Made off the GUI thread it holds nothing. For work that
// ends a promise of its own: wait() just before finishing it.
class Hold
{
public:
    Hold()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return;
        m_back = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(app, [back = m_back] { back->release(); }, Qt::QueuedConnection);
    }

    void wait() const
    {
        if (m_back)
            m_back->tryAcquire(1, kAttachWaitMs);
    }

private:
    std::shared_ptr<QSemaphore> m_back;
};

// Runs work as a task of pool, as QtConcurrent::run does; started on the GUI
// thread, its future finishes after the continuations attached there at once.
template <typename Work>
auto run(QThreadPool *pool, Work work) -> QFuture<std::invoke_result_t<Work>>
{
    return QtConcurrent::run(pool, [hold = Hold(), work = std::move(work)]() mutable {
        // Waits in its destructor: after the result, before the future ends, a failure included.
        struct Wait
        {
            const Hold &hold;
            ~Wait() { hold.wait(); }
        } const wait{hold};
        return work();
    });
}

} // namespace PoolWork
