#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QThreadStorage>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <sys/resource.h>
#include <unistd.h>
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

// Made where work is handed to another thread; wait(), on that thread,
// returns once the making thread is back in its event loop (past what it
// attached at once), or after kAttachWaitMs. The GUI thread always counts as
// having a loop; another thread only while it runs one (a device's thread),
// so made on a bare pool thread it holds nothing. For work that ends a
// promise of its own: wait() just before finishing it.
class Hold
{
public:
    Hold()
    {
        QCoreApplication *app = QCoreApplication::instance();
        QThread *here = QThread::currentThread();
        if (!app || (here != app->thread() && here->loopLevel() == 0))
            return;
        m_maker = here;
        m_back = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(here == app->thread() ? app : anchor(), [back = m_back] { back->release(); },
                                  Qt::QueuedConnection);
    }

    void wait() const
    {
        // The making thread finishing it itself has attached all it will by then.
        if (m_back && QThread::currentThread() != m_maker)
            m_back->tryAcquire(1, kAttachWaitMs);
    }

private:
    // An object of the making thread, for the queued release to run there.
    static QObject *anchor()
    {
        static QThreadStorage<QObject *> anchors;
        if (!anchors.hasLocalData())
            anchors.setLocalData(new QObject);
        return anchors.localData();
    }

    QThread *m_maker = nullptr;
    std::shared_ptr<QSemaphore> m_back;
};

// A promise another thread finishes for the one that made it: finish() holds
// as pool work does, so the continuations the maker attached at once are in place.
template <typename T>
class HeldPromise : public QPromise<T>
{
public:
    void finish()
    {
        m_hold.wait();
        QPromise<T>::finish();
    }

private:
    Hold m_hold;
};

// How much less of a core a pool thread takes beside the GUI thread when both want one (a
// nice value: 5 is about a third of the weight): a frame being drawn comes before the reads it
// was not waiting for.
inline constexpr int kPoolNice = 5;

// Once per pool thread: its weight is lowered, never raised back, for every task it runs.
inline void yieldToGuiThread()
{
    thread_local const bool lowered = [] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kPoolNice);
        return true;
    }();
    Q_UNUSED(lowered)
}

// Runs work as a task of pool, as QtConcurrent::run does; started on the GUI
// thread, its future finishes after the continuations attached there at once.
template <typename Work>
auto run(QThreadPool *pool, Work work) -> QFuture<std::invoke_result_t<Work>>
{
    return QtConcurrent::run(pool, [hold = Hold(), work = std::move(work)]() mutable {
        yieldToGuiThread();
        // Waits in its destructor: after the result, before the future ends, a failure included.
        struct Wait
        {
            const Hold &hold;
            ~Wait() { hold.wait(); }
        } const wait{hold};
        return work();
    });
}

// The terminal's pool: work on it waits for other pool work (an exchange for
// its request, a refresh for its answers), so a pool of five threads or fewer
// is doubled. Once per pool: a second core in one process leaves it as it is.
inline void sizePool(QThreadPool *pool)
{
    if (pool->property("zt4Sized").toBool())
        return;
    pool->setProperty("zt4Sized", true);
    const int count = pool->maxThreadCount();
    if (count <= 5)
        pool->setMaxThreadCount(count * 2);
}

} // namespace PoolWork
