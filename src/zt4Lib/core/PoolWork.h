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

// Runs work as a task of pool, as QtConcurrent::run does; started on the GUI
// thread, its future finishes after the continuations attached there at once.
template <typename Work>
auto run(QThreadPool *pool, Work work) -> QFuture<std::invoke_result_t<Work>>
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return QtConcurrent::run(pool, std::move(work));
    auto attached = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(app, [attached] { attached->release(); }, Qt::QueuedConnection);
    return QtConcurrent::run(pool, [attached, work = std::move(work)]() mutable {
        // Waits in its destructor: after the result, before the future ends, a failure included.
        struct Wait
        {
            QSemaphore *attached;
            ~Wait() { attached->tryAcquire(1, kAttachWaitMs); }
        } const wait{attached.get()};
        return work();
    });
}

} // namespace PoolWork
