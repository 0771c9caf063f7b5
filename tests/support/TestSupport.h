#pragma once

#include "core/PoolWork.h"
#include "services/api/AsyncHttpReply.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QStandardPaths>
#include <QString>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <type_traits>
#include <utility>

namespace TestSupport {

// Puts every per-user folder into the test-mode locations so tests never touch real data.
inline void enterTestMode()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Waits for a future while the event loop runs, so GUI-thread continuations get delivered.
template <typename T>
bool waitFor(const QFuture<T> &future, int timeoutMs = 30000)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

// Waits, with the event loop running, until the global pool and the requests' pool are idle and the
// continuations its work posted to this thread have run. A Qt 6.4 continuation
// whose context object is gone asserts in a build with Qt's debug checks, so a
// test lets the work a service started come back before the service goes.
// Idle means idle on both sides of a pass of the events: a hand-over the pool
// posted may start the next step of a chain (a reload's next model).
inline bool poolsIdle()
{
    return QThreadPool::globalInstance()->activeThreadCount() == 0 && PoolWork::heldWaits.load() == 0
        && AsyncHttpReply::pool()->activeThreadCount() == 0;
}

inline bool settlePoolWork(int timeoutMs = 30000)
{
    return QTest::qWaitFor(
        [] {
            if (!poolsIdle())
                return false;
            QCoreApplication::processEvents();
            return poolsIdle();
        },
        timeoutMs);
}

// Waits until this thread's loop is about to sleep with nothing posted left and the pools idle:
// whatever the work already started hands on, through the pool or through posted events (queued
// signals, continuations, one after another), has run by then. The barrier for a check that
// something did not happen; a timer's or a socket's later event is not waited for.
inline bool settleEventLoop(int timeoutMs = 30000)
{
    QEventLoop loop;
    bool quiet = false;
    const QMetaObject::Connection watch
        = QObject::connect(QThread::currentThread()->eventDispatcher(), &QAbstractEventDispatcher::aboutToBlock,
                           &loop, [&] {
                               if (poolsIdle()) {
                                   quiet = true;
                                   loop.quit();
                               }
                           });
    // Pool work that posts nothing here wakes no one: a poll looks at the pools again.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [] {});
    poll.start(10);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(watch);
    return quiet;
}

// A well-formed, readable uuid: the kind letter and the number fill it, so a
// failing comparison shows which fixture row it is.
inline QString fixtureUuid(char kind, int n)
{
    return QStringLiteral("%1%2-0000-4000-8000-%3")
        .arg(QLatin1Char(kind))
        .arg(n, 7, 10, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// Runs a function on a new thread of its own and answers its result once the thread has ended.
template <typename F>
auto onNewThread(F function) -> std::invoke_result_t<F>
{
    using R = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<R>) {
        QThread *thread = QThread::create(std::move(function));
        thread->start();
        thread->wait();
        delete thread;
    } else {
        R result{};
        QThread *thread = QThread::create([&] { result = function(); });
        thread->start();
        thread->wait();
        delete thread;
        return result;
    }
}

} // namespace TestSupport
