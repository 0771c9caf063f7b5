#include "AsyncSQLQuery.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/DBException.h"
#include "db/PreparedQueries.h"
#include "db/SqliteDirect.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <sqlite3.h>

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
    // Rows are read once, in order: without this the driver keeps a copy of every row read.
    query.setForwardOnly(true);
    // The driver's parse error is the useful text for a statement that cannot be prepared.
    if (!query.prepare(sql))
        throw DBException(query.lastError());
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw DBException(query.lastError());
    return query;
}

} // namespace

void SqliteDirect::Finalizer::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

sqlite3 *SqliteDirect::handle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace {

// The failure as the Qt driver words it: its own text, SQLite's message and code.
DBException sqliteFailure(sqlite3 *db, const char *driverText, QSqlError::ErrorType type, int code)
{
    return DBException(QSqlError(QCoreApplication::translate("QSQLiteResult", driverText),
                                 QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(db))), type,
                                 QString::number(code)));
}

// What the Qt driver binds as NULL.
bool boundAsNull(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime *>(value.constData())->isValid();
    case QMetaType::QDate:
        return !static_cast<const QDate *>(value.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime *>(value.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid *>(value.constData())->isNull();
    default:
        return false;
    }
}

// Binds a value as the Qt driver does, so the rows stored are the same.
int bindAsTheDriver(sqlite3_stmt *statement, int position, const QVariant &value)
{
    if (boundAsNull(value))
        return sqlite3_bind_null(statement, position);
    const auto text = [&](const QString &string) {
        return sqlite3_bind_text16(statement, position, string.constData(), int(string.size() * sizeof(QChar)),
                                   SQLITE_TRANSIENT);
    };
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, position, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, position, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::QDateTime:
        return text(value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return text(value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString: {
        // The value outlives the run it is bound for; the length is given, so
        // no terminating zero is needed (utf16() would copy a literal's text).
        const QString *string = static_cast<const QString *>(value.constData());
        return sqlite3_bind_text16(statement, position, string->constData(), int(string->size() * sizeof(QChar)),
                                   SQLITE_STATIC);
    }
    default:
        return text(value.toString());
    }
}

} // namespace

SqliteDirect::Statement SqliteDirect::prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *prepared = nullptr;
    const int code = sqlite3_prepare16_v2(db, sql.utf16(), int((sql.size() + 1) * sizeof(QChar)), &prepared, nullptr);
    Statement owner(prepared);
    if (code != SQLITE_OK)
        throw sqliteFailure(db, "Unable to execute statement", QSqlError::StatementError, code);
    return owner;
}

void SqliteDirect::bind(sqlite3 *db, sqlite3_stmt *statement, int position, const QVariant &value)
{
    const int code = bindAsTheDriver(statement, position, value);
    if (code != SQLITE_OK)
        throw sqliteFailure(db, "Unable to bind parameters", QSqlError::StatementError, code);
}

void SqliteDirect::bindUtf8(sqlite3 *db, sqlite3_stmt *statement, int position, const QByteArray &text)
{
    const int code = sqlite3_bind_text(statement, position, text.constData(), int(text.size()), SQLITE_STATIC);
    if (code != SQLITE_OK)
        throw sqliteFailure(db, "Unable to bind parameters", QSqlError::StatementError, code);
}

bool SqliteDirect::step(sqlite3 *db, sqlite3_stmt *statement)
{
    int code = sqlite3_step(statement);
    if (code == SQLITE_DONE || code == SQLITE_ROW) {
        sqlite3_reset(statement);
        return code == SQLITE_ROW;
    }
    // A generic error's own message comes with the reset.
    const int primary = code & 0xff;
    if (primary == SQLITE_CONSTRAINT || primary == SQLITE_ERROR) {
        code = sqlite3_reset(statement);
        throw sqliteFailure(db, "Unable to fetch row", QSqlError::ConnectionError, code);
    }
    const DBException failure = sqliteFailure(db, "Unable to fetch row", QSqlError::ConnectionError, code);
    sqlite3_reset(statement);
    throw failure;
}

bool SqliteDirect::next(sqlite3 *db, sqlite3_stmt *statement)
{
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    const DBException failure = sqliteFailure(db, "Unable to fetch row", QSqlError::ConnectionError, code);
    sqlite3_reset(statement);
    throw failure;
}

namespace {

// One text prepared once and run over its groups of values through SQLite itself.
void runThroughSqlite(sqlite3 *db, const AsyncSQLQuery::Statement &statement, QVariantList &filled)
{
    const PreparedQueries::Direct held = PreparedQueries::direct(db, statement.sql);
    sqlite3_stmt *prepared = held.get();
    const int width = int(statement.valuesPerRun);
    if (statement.runs > 0 && sqlite3_bind_parameter_count(prepared) != width) {
        throw DBException(QSqlError(QCoreApplication::translate("QSQLiteResult", "Parameter count mismatch"),
                                    QString(), QSqlError::StatementError));
    }
    for (qsizetype run = 0; run < statement.runs; ++run) {
        const QVariantList *values = &statement.values;
        qsizetype first = statement.offset + run * width;
        if (statement.fill) {
            filled.clear();
            statement.fill(run, filled);
            values = &filled;
            first = 0;
        }
        for (int i = 0; i < width; ++i)
            SqliteDirect::bind(db, prepared, i + 1, values->at(first + i));
        SqliteDirect::step(db, prepared);
    }
}

void runThroughQt(const QSqlDatabase &db, const AsyncSQLQuery::Statement &statement, QVariantList &filled)
{
    QSqlQuery query(db);
    if (!query.prepare(statement.sql))
        throw DBException(query.lastError());
    const int width = int(statement.valuesPerRun);
    for (qsizetype run = 0; run < statement.runs; ++run) {
        const QVariantList *values = &statement.values;
        qsizetype first = statement.offset + run * width;
        if (statement.fill) {
            filled.clear();
            statement.fill(run, filled);
            values = &filled;
            first = 0;
        }
        for (int i = 0; i < width; ++i)
            query.bindValue(i, values->at(first + i));
        if (!query.exec())
            throw DBException(query.lastError());
    }
    query.finish();
}

void inSavepoint(const std::function<void(const QSqlDatabase &)> &work)
{
    const QSqlDatabase db = connectionFor(Target::Point);
    QSqlQuery control(db);
    if (!control.exec(kSavepoint))
        throw DBException(control.lastError());
    try {
        work(db);
        if (!control.exec(kRelease))
            throw DBException(control.lastError());
    } catch (...) {
        control.exec(kRollback);
        control.exec(kRelease);
        throw;
    }
}

void runStatements(const QList<AsyncSQLQuery::Statement> &statements)
{
    inSavepoint([&statements](const QSqlDatabase &db) {
        sqlite3 *handle = SqliteDirect::handle(db);
        QVariantList filled;
        for (const AsyncSQLQuery::Statement &statement : statements) {
            if (handle)
                runThroughSqlite(handle, statement, filled);
            else
                runThroughQt(db, statement, filled);
        }
    });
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

void AsyncSQLQuery::execTransactionHere(const QList<Statement> &statements)
{
    runStatements(statements);
}

void AsyncSQLQuery::savepointHere(const std::function<void()> &work)
{
    inSavepoint([&work](const QSqlDatabase &) { work(); });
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
