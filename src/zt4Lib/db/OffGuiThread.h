#pragma once

#include "db/AsyncSQLQuery.h"
#include "db/ThreadStorage.h"

#include <QException>
#include <QFuture>
#include <QFutureInterface>
#include <QSqlQuery>
#include <QThreadPool>
#include <QVariantList>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <type_traits>
#include <utility>

// Runs work off the GUI thread: from the GUI thread as a task of the global
// pool, from any other thread at once. A QException thrown by work ends the
// answered future; a foreign one arrives as QUnhandledException. Without a
// pool (at exit) the future is cancelled.
template <typename Work>
auto offGuiThread(Work work) -> QFuture<std::invoke_result_t<Work>>
{
    using Result = std::invoke_result_t<Work>;
    if (ThreadStorage::isGuiThread()) {
        if (QThreadPool *pool = QThreadPool::globalInstance())
            return QtConcurrent::run(pool, std::move(work));
        QFutureInterface<Result> cancelled;
        cancelled.reportStarted();
        cancelled.reportCanceled();
        cancelled.reportFinished();
        return cancelled.future();
    }
    QFutureInterface<Result> promise;
    promise.reportStarted();
    try {
        if constexpr (std::is_void_v<Result>)
            work();
        else
            promise.reportResult(work());
    } catch (const QException &exception) {
        promise.reportException(exception);
    } catch (...) {
        promise.reportException(QUnhandledException(std::current_exception()));
    }
    promise.reportFinished();
    return promise.future();
}

// Runs one statement and hands the finished query to reader on the thread that
// ran it, so rows become plain values there: a QSqlQuery must not leave its
// connection's thread. Failures end the future with the runner's exception.
template <typename Reader>
auto readOnThread(const QString &sql, const QVariantList &values, Reader reader)
    -> QFuture<std::invoke_result_t<Reader, QSqlQuery &>>
{
    return offGuiThread([sql, values, reader]() {
        // Off the GUI thread the runner executes at once; result() rethrows its failure.
        QSqlQuery query = AsyncSQLQuery::exec(sql, values).result();
        return reader(query);
    });
}
