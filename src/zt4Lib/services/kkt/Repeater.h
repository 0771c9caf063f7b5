#pragma once

#include "core/exceptions/AppException.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>

// Calls an operation again while it fails with one exception type, at most
// count calls with delay ms between them. The attempts run on the event loop
// of the calling thread, never inside the call, so the caller is not blocked.
class Repeater
{
public:
    template <typename T, typename Retried>
    static QFuture<T> repeat(std::function<QFuture<T>()> operation, int count, int delay)
    {
        auto state = std::make_shared<State<T>>();
        state->operation = std::move(operation);
        state->count = count;
        state->delay = delay;
        // The attempts' home: the thread that asked, whatever thread reports a failure.
        state->home = new QObject;
        state->promise.start();
        QFuture<T> result = state->promise.future();
        QTimer::singleShot(0, state->home, [state] { attempt<T, Retried>(state); });
        return result;
    }

private:
    template <typename T>
    struct State
    {
        std::function<QFuture<T>()> operation;
        int count = 0;
        int delay = 0;
        int attempts = 0;
        QObject *home = nullptr;
        QPromise<T> promise;
    };

    template <typename T>
    static void finish(const std::shared_ptr<State<T>> &state, std::exception_ptr failure)
    {
        if (failure)
            state->promise.setException(failure);
        state->promise.finish();
        state->home->deleteLater();
    }

    template <typename T, typename Retried>
    static void attempt(const std::shared_ptr<State<T>> &state)
    {
        ++state->attempts;
        QFuture<T> future;
        try {
            future = state->operation();
        } catch (...) {
            future = QtFuture::makeExceptionalFuture<T>(std::current_exception());
        }
        future.then([state](QFuture<T> done) {
            try {
                if constexpr (std::is_void_v<T>)
                    done.waitForFinished();
                else
                    state->promise.addResult(done.result());
                finish(state, nullptr);
            } catch (const Retried &) {
                if (state->attempts >= state->count) {
                    finish(state, std::current_exception());
                    return;
                }
                QMetaObject::invokeMethod(state->home, [state] {
                    QTimer::singleShot(state->delay, state->home, [state] { attempt<T, Retried>(state); });
                });
            } catch (...) {
                finish(state, std::current_exception());
            }
        });
    }
};
