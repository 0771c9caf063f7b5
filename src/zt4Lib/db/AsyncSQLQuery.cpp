#include "AsyncSQLQuery.h"

#include "ThreadStorage.h"
#include "core/exceptions/DBException.h"

#include <QFutureInterface>
#include <QSqlError>
#include <QThreadPool>
#include <QtConcurrent>

#include <utility>

namespace {

enum class Target { Point, Log };

// The savepoint works whether or not the connection is already inside a transaction.
const QString kSavepoint = QStringLiteral("SAVEPOINT async_sql_batch");
const QString kRelease = QStringLiteral("RELEASE async_sql_batch");
const QString kRollback = QStringLiteral("ROLLBACK TO async_sql_batch");

QSqlDatabase connectionFor(Target target)
{
    ThreadStorage *storage = ThreadStorage::instance();
    if (!storage) {
        throw DBException(QSqlError(QStringLiteral("ThreadStorage"), QStringLiteral("The connection store is gone"),
                                    QSqlError::ConnectionError));
    }
    return target == Target::Point ? storage->database() : storage->logDatabase();
}

QSqlQuery run(Target target, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(connectionFor(target));
    // The driver's parse error is the useful text for a statement that cannot be prepared.
    if (!query.prepare(sql))
        throw DBException(query.lastError());
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw DBException(query.lastError());
    return query;
}

void runStatements(const QList<AsyncSQLQuery::Statement> &statements)
{
    const QSqlDatabase db = connectionFor(Target::Point);
    QSqlQuery control(db);
    if (!control.exec(kSavepoint))
        throw DBException(control.lastError());
    try {
        for (const AsyncSQLQuery::Statement &statement : statements) {
            QSqlQuery query(db);
            if (!query.prepare(statement.sql))
                throw DBException(query.lastError());
            const int width = int(statement.valuesPerRun);
            for (qsizetype run = 0; run < statement.runs; ++run) {
                const qsizetype first = statement.offset + run * width;
                for (int i = 0; i < width; ++i)
                    query.bindValue(i, statement.values.at(first + i));
                if (!query.exec())
                    throw DBException(query.lastError());
            }
            query.finish();
        }
        if (!control.exec(kRelease))
            throw DBException(control.lastError());
    } catch (...) {
        control.exec(kRollback);
        control.exec(kRelease);
        throw;
    }
}

template <typename T>
QFuture<T> failedFuture(const QException &exception)
{
    QFutureInterface<T> promise;
    promise.reportStarted();
    promise.reportException(exception);
    promise.reportFinished();
    return promise.future();
}

template <typename T>
QFuture<T> cancelledFuture()
{
    QFutureInterface<T> promise;
    promise.reportStarted();
    promise.reportCanceled();
    promise.reportFinished();
    return promise.future();
}

// GUI thread: hand the work to the pool. Elsewhere: run it now, on this thread.
template <typename T, typename Work>
QFuture<T> dispatch(Work &&work)
{
    if (ThreadStorage::isGuiThread()) {
        QThreadPool *pool = QThreadPool::globalInstance();
        if (!pool)
            return cancelledFuture<T>();
        return QtConcurrent::run(pool, std::forward<Work>(work));
    }
    try {
        if constexpr (std::is_void_v<T>) {
            work();
            return QtFuture::makeReadyFuture();
        } else {
            return QtFuture::makeReadyFuture(work());
        }
    } catch (const DBException &exception) {
        return failedFuture<T>(exception);
    }
}

} // namespace

QFuture<QSqlQuery> AsyncSQLQuery::exec(const QString &sql, const QVariantList &values)
{
    return dispatch<QSqlQuery>([sql, values] { return run(Target::Point, sql, values); });
}

QFuture<QSqlQuery> AsyncSQLQuery::logExec(const QString &sql, const QVariantList &values)
{
    return dispatch<QSqlQuery>([sql, values] { return run(Target::Log, sql, values); });
}

VoidFuture AsyncSQLQuery::execTransaction(const QList<Statement> &statements)
{
    return dispatch<void>([statements] { runStatements(statements); });
}
