#include "AsyncSQLQuery.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "core/exceptions/DBException.h"
#include "db/PreparedQueries.h"
#include "db/SqliteDirect.h"

#include <QCoreApplication>
#include <QDate>
#include <QDebug>
#include <QMultiHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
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

// A query answered to the caller reads its rows as they are asked for, so
// its statement keeps its connection's read snapshot until the rows run out.
// A write on that connection meanwhile would fail at once as "database is
// locked" (SQLite lets no connection wait while it holds a snapshot: another
// may have committed after it). Before a write, the connection's queries in
// hand copy their remaining rows and let go of their statements (spill).
class RowsInHand final : public QSqlResult
{
public:
    RowsInHand(sqlite3 *connection, QSqlQuery live)
        : QSqlResult(live.driver())
        , m_connection(connection)
        , m_live(std::move(live))
        , m_record(m_live.record())
        , m_lastInsertId(m_live.lastInsertId())
        , m_rowsAffected(m_live.numRowsAffected())
    {
        setQuery(m_live.lastQuery());
        setSelect(m_live.isSelect());
        setForwardOnly(true);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
        if (!m_live.isSelect())
            m_live.finish();
        else if (m_connection)
            held(true);
    }

    ~RowsInHand() override { held(false); }

    RowsInHand(const RowsInHand &) = delete;
    RowsInHand &operator=(const RowsInHand &) = delete;

    // Lets go of every statement the connection's queries in hand keep open.
    static void spill(sqlite3 *connection)
    {
        if (!connection)
            return;
        const QMutexLocker locker(&s_lock);
        const QList<RowsInHand *> open = s_open.values(connection);
        for (RowsInHand *rows : open)
            rows->copyTheRest();
        s_open.remove(connection);
    }

protected:
    QVariant data(int i) override { return m_spilled ? spilledRow().value(i) : m_live.value(i); }
    bool isNull(int i) override { return m_spilled ? spilledRow().value(i).isNull() : m_live.isNull(i); }
    bool reset(const QString &) override { return refused(); }
    bool prepare(const QString &) override { return refused(); }
    bool exec() override { return refused(); }
    bool fetch(int i) override
    {
        if (m_spilled) {
            if (i < m_first || i >= m_first + m_rows.size())
                return false;
            setAt(i);
            return true;
        }
        // Forward only, one row at a time, as the driver reads.
        if (i != at() + 1 || !m_live.isActive() || !m_live.next()) {
            passFailure();
            letGo();
            return false;
        }
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow && fetch(0); }
    bool fetchLast() override
    {
        copyTheRest();
        return !m_rows.isEmpty() && fetch(int(m_first + m_rows.size() - 1));
    }
    // As the driver answers: SQLite does not count a result's rows ahead.
    int size() override { return -1; }
    int numRowsAffected() override { return m_rowsAffected; }
    QSqlRecord record() const override { return m_record; }
    QVariant lastInsertId() const override { return m_lastInsertId; }
    void detachFromResultSet() override { letGo(); }

private:
    // The current row and the rest into memory, the statement let go.
    void copyTheRest()
    {
        if (m_spilled)
            return;
        m_spilled = true;
        m_first = at() >= 0 ? at() : 0;
        const int width = m_record.count();
        const auto copy = [&] {
            QVariantList row;
            row.reserve(width);
            for (int i = 0; i < width; ++i)
                row.append(m_live.value(i));
            m_rows.append(std::move(row));
        };
        if (m_live.isActive() && at() >= 0)
            copy();
        while (m_live.isActive() && m_live.next())
            copy();
        passFailure();
        letGo();
    }

    const QVariantList &spilledRow() const
    {
        static const QVariantList none;
        const qsizetype index = at() - m_first;
        return index >= 0 && index < m_rows.size() ? m_rows.at(index) : none;
    }

    void passFailure()
    {
        if (m_live.lastError().isValid())
            setLastError(m_live.lastError());
    }

    void letGo()
    {
        m_live.finish();
        held(false);
    }

    void held(bool open)
    {
        const QMutexLocker locker(&s_lock);
        if (open)
            s_open.insert(m_connection, this);
        else
            s_open.remove(m_connection, this);
    }

    // The statement ran once; another one gets its own query.
    bool refused()
    {
        setLastError(QSqlError(QStringLiteral("AsyncSQLQuery"), QStringLiteral("The rows were read; run a new query"),
                               QSqlError::StatementError));
        return false;
    }

    // The queries in hand whose statements are open, by connection: a query
    // may be let go of on another thread than its connection's.
    static inline QRecursiveMutex s_lock;
    static inline QMultiHash<sqlite3 *, RowsInHand *> s_open;

    sqlite3 *m_connection = nullptr;
    QSqlQuery m_live;
    QSqlRecord m_record;
    QVariant m_lastInsertId;
    int m_rowsAffected = -1;
    bool m_spilled = false;
    int m_first = 0;
    QList<QVariantList> m_rows;
};

// The driver's own statement of a prepared query, if it is SQLite's.
sqlite3_stmt *statementOf(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

QSqlQuery runHere(Target target, const QString &sql, const QVariantList &values)
{
    const QSqlDatabase db = connectionFor(target);
    sqlite3 *connection = SqliteDirect::handle(db);
    QSqlQuery query(db);
    // Rows are read once, in order: without this the driver keeps a copy of every row read.
    query.setForwardOnly(true);
    // The driver's parse error is the useful text for a statement that cannot be prepared.
    if (!query.prepare(sql))
        throw DBException(query.lastError());
    SqliteDirect::endReadsBefore(connection, statementOf(query));
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw DBException(query.lastError());
    return QSqlQuery(new RowsInHand(connection, std::move(query)));
}

} // namespace

void SqliteDirect::endReads(sqlite3 *db)
{
    RowsInHand::spill(db);
}

void SqliteDirect::endReadsBefore(sqlite3 *db, sqlite3_stmt *statement)
{
    if (!statement || !sqlite3_stmt_readonly(statement))
        endReads(db);
}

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
    SqliteDirect::endReads(SqliteDirect::handle(db));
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
    // Not onFailed: Qt 6.4 ends its future as done when the source was cancelled, and the steps
    // after it then ran for an answer that never came (a reload's, dropped with the application
    // after the core had gone).
    return future.then([file, function, line](VoidFuture ended) {
        try {
            ended.waitForFinished();
        } catch (const AppException &exception) {
            logFailure(exception, file, function, line);
            throw;
        }
    });
}

QString AsyncSQLQuery::daysBack(int days)
{
    return QStringLiteral("-%1 day").arg(days);
}
