#pragma once

#include <QCoreApplication>
#include <QException>
#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <memory>
#include <type_traits>

namespace GuiSteps {

// Runs step(finished source) on the GUI thread: it reads the source's result
// (which rethrows the source's failure) and answers the next value. A failure
// fails the answer; a gone context cancels it. Nothing blocks: the hand-over
// is queued.
template <typename R, typename T, typename Step>
QFuture<R> then(QObject *context, QFuture<T> source, Step step)
{
    QPointer<QObject> guard(context);
    // The answer's promise is made here, on the caller's thread, and finished
    // by the job on the GUI thread: nothing is attached on the pool to a
    // future the GUI thread may be finishing at that moment.
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> done = promise->future();
    source
        .then([guard, step, promise](QFuture<T> finished) mutable {
            auto job = [guard, step, finished, promise]() mutable {
                if (!guard) {
                    promise->future().cancel();
                } else {
                    try {
                        if constexpr (std::is_void_v<R>)
                            step(finished);
                        else
                            promise->addResult(step(finished));
                    } catch (const QException &e) {
                        promise->setException(e);
                    } catch (...) {
                        promise->setException(QUnhandledException(std::current_exception()));
                    }
                }
                promise->finish();
            };
            QCoreApplication *app = QCoreApplication::instance();
            if (!app || QThread::currentThread() == app->thread())
                job();
            else
                QMetaObject::invokeMethod(app, std::move(job));
        })
        .onCanceled([promise] {
            promise->future().cancel();
            promise->finish();
        });
    return done;
}

// A finished future that carries the failure.
template <typename R>
QFuture<R> failed(const QException &e)
{
    QPromise<R> promise;
    QFuture<R> future = promise.future();
    promise.start();
    promise.setException(e);
    promise.finish();
    return future;
}

} // namespace GuiSteps
