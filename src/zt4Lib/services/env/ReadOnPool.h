#pragma once

#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/ThreadStorage.h"

#include <QFuture>
#include <QFutureInterface>
#include <QSqlQuery>
#include <QThreadPool>
#include <QVariantList>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>

// Runs one statement through AsyncSQLQuery and hands the finished query to
// reader on the thread that ran it, so rows become plain values there. A
// QSqlQuery must not leave its connection's thread, and a continuation
// attached to a future that has already finished would run on the caller's
// thread instead. Same thread rule as AsyncSQLQuery: the GUI thread hands the
// work to the pool, any other thread runs it at once. Failures end the future
// with the runner's exception.
template <typename Reader>
auto readOnPool(const QString &sql, const QVariantList &values, Reader reader)
    -> QFuture<std::invoke_result_t<Reader, QSqlQuery &>>
{
    using Result = std::invoke_result_t<Reader, QSqlQuery &>;
    auto work = [sql, values, reader]() -> Result {
        // Off the GUI thread the runner executes at once; result() rethrows its failure.
        QSqlQuery query = AsyncSQLQuery::exec(sql, values).result();
        return reader(query);
    };

    if (ThreadStorage::isGuiThread()) {
        if (QThreadPool *pool = QThreadPool::globalInstance())
            return QtConcurrent::run(pool, work);
        QFutureInterface<Result> cancelled;
        cancelled.reportStarted();
        cancelled.reportCanceled();
        cancelled.reportFinished();
        return cancelled.future();
    }

    try {
        if constexpr (std::is_void_v<Result>) {
            work();
            return QtFuture::makeReadyFuture();
        } else {
            return QtFuture::makeReadyFuture(work());
        }
    } catch (const AppException &exception) {
        QFutureInterface<Result> failed;
        failed.reportStarted();
        failed.reportException(exception);
        failed.reportFinished();
        return failed.future();
    }
}
