#include "AsyncSQLQuery.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/DBException.h"

#include <QDebug>
#include <QSqlError>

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

QSqlQuery runHere(Target target, const QString &sql, const QVariantList &values)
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

struct ChainState
{
    QList<AsyncSQLQuery::Step> steps;
    QList<AsyncSQLQuery::StepFailure> failures;
    QPromise<QList<AsyncSQLQuery::StepFailure>> promise;
};

// Rethrows what the future ended with and turns it into a failure, if any.
bool failureOf(const QString &step, const std::function<void()> &wait, AsyncSQLQuery::StepFailure *failure)
{
    try {
        wait();
        return false;
    } catch (const AppException &e) {
        *failure = {step, true, false, e.message(), e.description()};
    } catch (const std::exception &e) {
        *failure = {step, false, false, QString::fromLocal8Bit(e.what()), QString()};
    } catch (...) {
        *failure = {step, false, false, QString(), QString()};
    }
    return true;
}

void runStepsFrom(const std::shared_ptr<ChainState> &state, qsizetype index)
{
    if (index >= state->steps.size()) {
        state->promise.addResult(state->failures);
        state->promise.finish();
        return;
    }
    const AsyncSQLQuery::Step &step = state->steps.at(index);
    VoidFuture future;
    AsyncSQLQuery::StepFailure failure;
    if (failureOf(step.name, [&] { future = step.start(); }, &failure)) {
        state->failures.append(failure);
        runStepsFrom(state, index + 1);
        return;
    }
    const QString name = step.name;
    future
        .then([state, index, name](VoidFuture done) {
            AsyncSQLQuery::StepFailure failure;
            if (failureOf(name, [&] { done.waitForFinished(); }, &failure))
                state->failures.append(failure);
            runStepsFrom(state, index + 1);
        })
        .onCanceled([state, index, name] {
            AsyncSQLQuery::StepFailure failure;
            failure.step = name;
            failure.cancelled = true;
            state->failures.append(failure);
            runStepsFrom(state, index + 1);
        });
}

} // namespace

QFuture<QSqlQuery> AsyncSQLQuery::exec(const QString &sql, const QVariantList &values)
{
    return offGuiThread([sql, values] { return runHere(Target::Point, sql, values); });
}

QFuture<QSqlQuery> AsyncSQLQuery::logExec(const QString &sql, const QVariantList &values)
{
    return offGuiThread([sql, values] { return runHere(Target::Log, sql, values); });
}

VoidFuture AsyncSQLQuery::run(const QString &sql, const QVariantList &values)
{
    return offGuiThread([sql, values] { runHere(Target::Point, sql, values); });
}

VoidFuture AsyncSQLQuery::execTransaction(const QList<Statement> &statements)
{
    return offGuiThread([statements] { runStatements(statements); });
}

QSqlQuery AsyncSQLQuery::execHere(const QString &sql, const QVariantList &values)
{
    return runHere(Target::Point, sql, values);
}

QFuture<QList<AsyncSQLQuery::StepFailure>> AsyncSQLQuery::runSteps(QList<Step> steps)
{
    auto state = std::make_shared<ChainState>();
    state->steps = std::move(steps);
    state->promise.start();
    QFuture<QList<StepFailure>> answer = state->promise.future();
    runStepsFrom(state, 0);
    return answer;
}

QString AsyncSQLQuery::failureText(const AppException &exception)
{
    QString text;
    QDebug(&text) << exception.message() << exception.description();
    return text;
}

void AsyncSQLQuery::logFailure(const AppException &exception, const QByteArray &file, const QByteArray &function,
                               int line)
{
    Logger::debugInfo(failureText(exception), file, function, line, Logger::Critical);
}

VoidFuture AsyncSQLQuery::logAndPass(VoidFuture future, const QByteArray &file, const QByteArray &function, int line)
{
    return future.onFailed([file, function, line](const AppException &exception) {
        logFailure(exception, file, function, line);
        exception.raise();
    });
}

QString AsyncSQLQuery::daysBack(int days)
{
    return QStringLiteral("-%1 day").arg(days);
}
