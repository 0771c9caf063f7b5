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

#include <atomic>
#include <functional>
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
// The wait in force: a test lengthens it, so that a wait that ran out is told from a slow machine.
inline std::atomic_int attachWaitMs{kAttachWaitMs};

// How many threads of the global pool wait in a hold with their place given up: the pool's
// activeThreadCount() leaves them out, so a look for an idle pool counts these as well.
inline std::atomic_int heldWaits{0};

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
        if (!m_back || QThread::currentThread() == m_maker || m_back->tryAcquire())
            return;
        // Qt's drawing splits the GUI thread's large fills over the global pool and waits for them:
        // a thread of that pool gives its place up while it waits, or held work filling the pool
        // would hold the frame (and the GUI thread's loop this waits for) until the waits run out.
        QThreadPool *pool = QThreadPool::globalInstance();
        const bool pooled = pool->contains(QThread::currentThread());
        if (pooled) {
            heldWaits.fetch_add(1);
            pool->releaseThread();
        }
        m_back->tryAcquire(1, attachWaitMs.load());
        if (pooled) {
            pool->reserveThread();
            heldWaits.fetch_sub(1);
        }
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

// The context of a GUI-thread continuation whose owner may go before its work ends: Qt 6.4
// asserts on a context destroyed meanwhile, so the step checks a QPointer guard instead.
inline QObject *lastingContext()
{
    return QCoreApplication::instance();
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

// The same race for chains built off the GUI thread, where no loop comes back
// to hold the finisher: on such a thread, attach to a future another thread
// finishes only through these. attach() runs its step once however the race
// falls; over() builds a chain on a stand-in that finishes only once the
// chain is built; unwrap() is QFuture::unwrap() with its inner attach made so.
namespace Detail {

struct Attach : QFutureInterfaceBase
{
    using Step = std::function<void(const QFutureInterfaceBase &)>;
    static void to(QFutureInterfaceBase &source, Step step)
    {
        void (QFutureInterfaceBase::*set)(Step) = &Attach::setContinuation;
        (source.*set)(std::move(step));
    }
};

// Ends target as source ended: its exception, its cancellation or its results.
template <typename T>
void relay(const QFutureInterfaceBase &source, QFutureInterface<T> &target)
{
    QFutureInterfaceBase ended(source);
    if (ended.hasException()) {
        target.reportException(ended.exceptionStore().exception());
    } else if (ended.isCanceled()) {
        target.reportCanceled();
    } else if constexpr (!std::is_void_v<T>) {
        target.reportResults(QFutureInterface<T>(ended).future().results());
    }
    target.reportFinished();
}

} // namespace Detail

// Calls step(source) once source has finished, on the finishing thread, or at
// once on this one if it has; once only, when Qt would run it twice.
template <typename T, typename Step>
void attach(const QFuture<T> &source, Step step)
{
    QFutureInterfaceBase interface = QFutureInterfaceBase::get(source);
    Detail::Attach::to(interface, [once = std::make_shared<std::atomic_bool>(false),
                                   step = std::move(step)](const QFutureInterfaceBase &ended) mutable {
        if (!once->exchange(true))
            step(QFutureInterface<T>(ended).future());
    });
}

// build(standIn) attaches what it likes to a stand-in of source that ends as
// source does, but not before build has returned; returns what build returns.
template <typename T, typename Build>
auto over(const QFuture<T> &source, Build build)
{
    QFutureInterface<T> standIn(QFutureInterfaceBase::State::Pending);
    auto built = build(standIn.future());
    attach(source, [standIn](const QFuture<T> &ended) mutable {
        standIn.reportStarted();
        Detail::relay(QFutureInterfaceBase::get(ended), standIn);
    });
    return built;
}

// The future of the future outer gives, as QFuture::unwrap(): the outer's
// exception or cancellation passed on, else the inner's end.
template <typename T>
QFuture<T> unwrap(const QFuture<QFuture<T>> &outer)
{
    QFutureInterface<T> promise(QFutureInterfaceBase::State::Pending);
    attach(outer, [promise](const QFuture<QFuture<T>> &ended) mutable {
        promise.reportStarted();
        QFutureInterfaceBase endedOuter = QFutureInterfaceBase::get(ended);
        if (endedOuter.hasException() || endedOuter.isCanceled()) {
            Detail::relay(endedOuter, promise);
            return;
        }
        attach(ended.result(), [promise](const QFuture<T> &inner) mutable {
            Detail::relay(QFutureInterfaceBase::get(inner), promise);
        });
    });
    return promise.future();
}

// source.then(then...).unwrap() for a chain built off the GUI thread: the step
// is attached on a stand-in of source and its future unwrapped as above.
template <typename T, typename... Then>
auto chain(const QFuture<T> &source, Then &&...then)
{
    return over(source, [&](QFuture<T> standIn) { return unwrap(standIn.then(std::forward<Then>(then)...)); });
}

// QtFuture::whenAll(futures) for a join built off the GUI thread: it joins
// stand-ins, each ending as its future does once the join is attached to all.
template <typename T>
QFuture<QList<QFuture<T>>> whenAll(QList<QFuture<T>> futures, QList<QFuture<T>> standIns = {})
{
    if (!futures.isEmpty()) {
        const QFuture<T> next = futures.takeFirst();
        return over(next, [&](QFuture<T> standIn) {
            standIns.append(standIn);
            return whenAll(std::move(futures), std::move(standIns));
        });
    }
    if (!standIns.isEmpty())
        return QtFuture::whenAll(standIns.begin(), standIns.end());
    // Not makeReadyFuture: a list argument would become a future of several results.
    QFutureInterface<QList<QFuture<T>>> none;
    none.reportStarted();
    none.reportResult(standIns);
    none.reportFinished();
    return none.future();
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
