#pragma once

#include "core/Futures.h"
#include "core/PoolWork.h"
#include "core/exceptions/AppException.h"
#include "db/PreparedQueries.h"
#include "db/ThreadStorage.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QException>
#include <QFuture>
#include <QFutureInterface>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QPromise>
#include <QSqlQuery>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QVariantList>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>


// The one road from models, stores, query objects, flows and services to the
// databases. Its rule: the GUI thread never runs SQL and never waits for the
// pool. Work started on the GUI thread runs as a task of the global thread
// pool; work started on any other thread runs at once, on that thread, and
// answers an already finished future, so a chain built on a pool thread runs
// to its end there, on that thread's own connection (ThreadStorage).
//
// A QSqlQuery never leaves the thread that ran it: read its rows into plain
// values or records there (read, select), and hand those to the GUI thread
// (applyOnGuiThread). A failing statement ends its future with a DBException
// carrying the driver's text; nothing here logs unless asked to (logFailure,
// logAndPass).
//
// Typical model reload:
//     auto rows = AsyncSQLQuery::select<Shift>(kSelect);
//     return AsyncSQLQuery::logAndPass(
//         AsyncSQLQuery::applyOnGuiThread(this, rows, [](ShiftModel *m, const QList<Shift> &r) { ... }),
//         ZT_FILE, "update", __LINE__);
class AsyncSQLQuery
{
public:
    AsyncSQLQuery() = default;

    // --- Statements -------------------------------------------------------

    // Runs one statement on the point database; values are bound to the
    // positional placeholders in order. Answers the executed query: use it
    // only in a continuation without a context object (it runs on the thread
    // that ran the statement).
    static QFuture<QSqlQuery> exec(const QString &sql, const QVariantList &values = {});
    // The same on the log database.
    static QFuture<QSqlQuery> logExec(const QString &sql, const QVariantList &values = {});
    // Runs a statement whose rows nobody reads (a write, a purge); finishes when it has run.
    static VoidFuture run(const QString &sql, const QVariantList &values = {});

    // One statement text run over consecutive groups of values: run n binds
    // values [offset + n * valuesPerRun, offset + (n + 1) * valuesPerRun).
    // The list is shared, so several statements can read one list without copies.
    // With fill set, run n binds instead the valuesPerRun values fill(n, list)
    // appends to an empty list, so long writes never stand as one list.
    struct Statement
    {
        QString sql;
        QVariantList values;
        qsizetype offset = 0;
        qsizetype runs = 1;
        qsizetype valuesPerRun = 0;
        std::function<void(qsizetype run, QVariantList &values)> fill = {};
    };
    // Runs the statements in order inside one transaction on the point
    // database: all of them take effect, or none when one fails. Each text is
    // prepared once. Inside a transaction the thread already holds, it joins
    // it and leaves the end to its holder.
    static VoidFuture execTransaction(const QList<Statement> &statements);
    // The same now, on the calling thread's own connection, raising the
    // DBException of a failure; for work that already runs off the GUI thread.
    static void execTransactionHere(const QList<Statement> &statements);
    // Runs work now, on the calling thread's connection to the point database,
    // inside the same savepoint: all its statements take effect, or none when it throws.
    static void savepointHere(const std::function<void()> &work);

    // --- Rows read on the thread that ran the query --------------------------

    // Runs one statement and calls reader(QSqlQuery &) on the same thread; the
    // future answers what the reader returns (plain values, never the query).
    // A pool thread keeps the statement prepared for its next read.
    template <typename Reader>
    static auto read(const QString &sql, const QVariantList &values, Reader reader)
        -> QFuture<std::invoke_result_t<Reader, QSqlQuery &>>
    {
        return offGuiThread([sql, values, reader]() { return readHere(sql, values, reader); });
    }

    // The same now, on the calling thread.
    template <typename Reader>
    static auto readHere(const QString &sql, const QVariantList &values, Reader reader)
        -> std::invoke_result_t<Reader, QSqlQuery &>
    {
        using Result = std::invoke_result_t<Reader, QSqlQuery &>;
        if constexpr (std::is_void_v<Result>) {
            PreparedQueries::read(sql, values, [&reader](QSqlQuery &query) { reader(query); });
        } else {
            std::optional<Result> result;
            PreparedQueries::read(sql, values, [&reader, &result](QSqlQuery &query) { result.emplace(reader(query)); });
            return std::move(*result);
        }
    }

    // Runs a SELECT and answers one Record per row, in result order, each
    // filled by Record::fromRow(const QSqlQuery &).
    template <typename Record>
    static QFuture<QList<Record>> select(const QString &sql, const QVariantList &values = {})
    {
        return read(sql, values, &AsyncSQLQuery::records<Record>);
    }

    // The remaining rows of a query as records (for a reader).
    template <typename Record>
    static QList<Record> records(QSqlQuery &query)
    {
        QList<Record> rows;
        while (query.next()) {
            Record row;
            row.fromRow(query);
            rows.append(std::move(row));
        }
        return rows;
    }

    // --- On the calling thread -----------------------------------------------

    // Runs one statement now, on the calling thread's own connection, and
    // throws its DBException on failure. For work that already runs off the
    // GUI thread (inside offGuiThread, a flow on the pool) and for the few
    // reads the GUI thread must finish before it goes on (the first loading of
    // the environment); nothing else calls it on the GUI thread.
    static QSqlQuery execHere(const QString &sql, const QVariantList &values = {});

    template <typename Record>
    static QList<Record> selectHere(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query = execHere(sql, values);
        return records<Record>(query);
    }

    // --- Threads -------------------------------------------------------------

    // Runs work off the GUI thread: from the GUI thread as a task of the global
    // pool, from any other thread at once. A QException thrown by work ends the
    // answered future; a foreign one arrives as QUnhandledException. Without a
    // pool (at exit) the future is cancelled and nothing runs.
    template <typename Work>
    static auto offGuiThread(Work work) -> QFuture<std::invoke_result_t<Work>>
    {
        using Result = std::invoke_result_t<Work>;
        if (ThreadStorage::isGuiThread()) {
            if (QThreadPool *pool = QThreadPool::globalInstance())
                return PoolWork::run(pool, std::move(work));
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

    // Calls apply(object, value) on the application's thread, where the models
    // live, once source has its value. The answered future finishes after apply
    // has run; it is cancelled when the object is gone by then, and carries the
    // failure of source unchanged. Nothing blocks: the hand-over is queued.
    template <typename T, typename Obj, typename Apply>
    static VoidFuture applyOnGuiThread(Obj *object, QFuture<T> source, Apply apply)
    {
        QPointer<Obj> guard(object);
        // The answer's promise is made here, on the caller's thread, and
        // finished by the job on the GUI thread: nothing is attached on the
        // pool to a future the GUI thread may be finishing at that moment.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        VoidFuture done = promise->future();
        // Every end is made there, a failure's and a cancellation's too: what the caller chains
        // after the answer (the next model's reload) runs on the GUI thread in each case.
        const auto onGuiThread = [](auto job) {
            QCoreApplication *app = QCoreApplication::instance();
            if (!app || QThread::currentThread() == app->thread())
                job();
            else
                QMetaObject::invokeMethod(app, std::move(job));
            // A job dropped with the application cancels the promise as it goes.
        };
        source
            .then([guard, apply, promise, onGuiThread](QFuture<T> finished) mutable {
                try {
                    finished.waitForFinished(); // rethrows the failure of source
                } catch (...) {
                    onGuiThread([promise, failure = std::current_exception()] {
                        promise->setException(failure);
                        promise->finish();
                    });
                    return;
                }
                // The pointer is read only on the thread the object lives and dies on.
                onGuiThread([guard, apply, value = finished.result(), promise = std::move(promise)]() mutable {
                    if (guard)
                        apply(guard.data(), value);
                    else
                        promise->future().cancel();
                    promise->finish();
                });
            })
            .onCanceled([promise, onGuiThread] {
                onGuiThread([promise] {
                    promise->future().cancel();
                    promise->finish();
                });
            });
        return done;
    }

    // --- Steps one after another ---------------------------------------------

    struct Step
    {
        QString name;
        std::function<VoidFuture()> start;
    };
    struct StepFailure
    {
        QString step;
        // Whether the step failed with an AppException; message and
        // description are then its texts.
        bool appException = false;
        bool cancelled = false;
        QString message;
        QString description;
    };
    // Starts the first step at once, on the calling thread; each next one
    // starts when the future of the one before it has finished, on the thread
    // that finished it. A step that fails or is cancelled is noted and the next
    // one starts all the same, so one broken table never holds up the others.
    // The answer holds the failures in step order and never fails itself.
    static QFuture<QList<StepFailure>> runSteps(QList<Step> steps);

    // --- Failures ------------------------------------------------------------

    // The failure's message and description, each quoted and followed by a
    // blank, as a Qt debug stream writes them.
    static QString failureText(const AppException &exception);
    // Writes failureText as one critical log line under the given place.
    static void logFailure(const AppException &exception, const QByteArray &file, const QByteArray &function,
                           int line);
    // Logs an AppException that ends future, then hands the same failure on.
    static VoidFuture logAndPass(VoidFuture future, const QByteArray &file, const QByteArray &function, int line);

    // The strftime modifier for "that many days before now", bound as a value.
    static QString daysBack(int days);
};
