#include "SqlTransaction.h"

#include "core/CrashPoint.h"
#include "core/Logger.h"
#include "core/exceptions/DBException.h"
#include "db/SqliteDirect.h"
#include "db/ThreadStorage.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {

struct AfterCommit
{
    std::shared_ptr<std::shared_mutex> gate;
    std::function<void()> done;
};

thread_local int t_transactionDepth = 0;
// What waits for the outermost commit, in the order it was asked for.
thread_local std::vector<AfterCommit> t_afterCommit;

QString savepoint(int depth)
{
    return QStringLiteral("held_writes_%1").arg(depth);
}

void execute(const QString &sql)
{
    ThreadStorage *storage = ThreadStorage::instance();
    if (!storage) {
        throw DBException(QSqlError(QStringLiteral("ThreadStorage"), QStringLiteral("The connection store is gone"),
                                    QSqlError::ConnectionError));
    }
    QSqlQuery query(storage->database());
    if (!query.exec(sql))
        throw DBException(query.lastError());
}

void runLogged(const std::function<void()> &done)
{
    try {
        done();
    } catch (const AppException &e) {
        ZT_LOG(QStringLiteral("after commit: %1 %2").arg(e.message(), e.description()), "SqlTransaction::commit",
               Logger::Critical);
    } catch (const std::exception &e) {
        ZT_LOG(QStringLiteral("after commit: %1").arg(QString::fromLocal8Bit(e.what())), "SqlTransaction::commit",
               Logger::Critical);
    }
}

} // namespace

SqlTransaction::SqlTransaction()
    : m_depth(t_transactionDepth), m_mark(t_afterCommit.size())
{
    // Immediate: the write lock is taken now, so a busy database fails here
    // and not half way through the rows.
    if (m_depth == 0 && ThreadStorage::instance())
        SqliteDirect::endReads(SqliteDirect::handle(ThreadStorage::instance()->database()));
    execute(m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepoint(m_depth));
    m_open = true;
    ++t_transactionDepth;
}

SqlTransaction::~SqlTransaction()
{
    if (!m_open)
        return;
    --t_transactionDepth;
    // Nobody hears of what is undone.
    t_afterCommit.resize(std::min(t_afterCommit.size(), m_mark));
    try {
        if (m_depth == 0) {
            execute(QStringLiteral("ROLLBACK"));
        } else {
            execute(QStringLiteral("ROLLBACK TO ") + savepoint(m_depth));
            execute(QStringLiteral("RELEASE ") + savepoint(m_depth));
        }
    } catch (const DBException &e) {
        ZT_LOG(QStringLiteral("rollback failed: %1").arg(e.description()), "~SqlTransaction", Logger::Critical);
    }
}

void SqlTransaction::commit()
{
    if (!m_open)
        return;
    // A test's stand-in for a disk that filled up: the commit fails as SQLite's would.
    if (CrashPoint::diskFull())
        throw DBException(QSqlError(QStringLiteral("database or disk is full"), QString(), QSqlError::StatementError,
                                    QStringLiteral("13")));
    if (m_depth > 0) {
        // The outer hold decides; what waits stays with it.
        execute(QStringLiteral("RELEASE ") + savepoint(m_depth));
        m_open = false;
        --t_transactionDepth;
        return;
    }

    std::vector<AfterCommit> waiting = std::move(t_afterCommit);
    t_afterCommit.clear();
    std::vector<std::shared_mutex *> gates;
    for (const AfterCommit &entry : waiting) {
        if (entry.gate && std::find(gates.begin(), gates.end(), entry.gate.get()) == gates.end())
            gates.push_back(entry.gate.get());
    }
    for (std::shared_mutex *gate : gates)
        gate->lock_shared();
    try {
        execute(QStringLiteral("COMMIT"));
    } catch (...) {
        for (std::shared_mutex *gate : gates)
            gate->unlock_shared();
        // Still open: the rollback at the end of the scope drops them.
        t_afterCommit = std::move(waiting);
        throw;
    }
    m_open = false;
    --t_transactionDepth;

    for (const AfterCommit &entry : waiting) {
        if (entry.gate)
            runLogged(entry.done);
    }
    for (std::shared_mutex *gate : gates)
        gate->unlock_shared();
    for (const AfterCommit &entry : waiting) {
        if (!entry.gate)
            runLogged(entry.done);
    }
}

bool SqlTransaction::isOpen()
{
    return t_transactionDepth > 0;
}

void SqlTransaction::afterCommit(std::function<void()> done)
{
    if (!done)
        return;
    if (!isOpen()) {
        done();
        return;
    }
    t_afterCommit.push_back({nullptr, std::move(done)});
}

void SqlTransaction::afterCommit(const std::shared_ptr<std::shared_mutex> &gate, std::function<void()> done)
{
    if (!done)
        return;
    if (!gate) {
        afterCommit(std::move(done));
        return;
    }
    if (!isOpen()) {
        std::shared_lock lock(*gate);
        done();
        return;
    }
    t_afterCommit.push_back({gate, std::move(done)});
}
