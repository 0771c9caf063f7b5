#include "CommandTransaction.h"

#include "core/CrashPoint.h"
#include "core/Logger.h"
#include "core/exceptions/DBException.h"
#include "db/ThreadStorage.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

thread_local int t_depth = 0;

QString savepoint(int depth)
{
    return QStringLiteral("payment_command_%1").arg(depth);
}

void execute(const QString &sql)
{
    QSqlQuery query(ThreadStorage::instance()->database());
    if (!query.exec(sql))
        throw DBException(query.lastError());
}

} // namespace

CommandTransaction::CommandTransaction()
    : m_depth(t_depth)
{
    // Immediate: the write lock is taken now, so a busy database fails here
    // and not half way through the command's rows.
    execute(m_depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepoint(m_depth));
    m_open = true;
    ++t_depth;
}

CommandTransaction::~CommandTransaction()
{
    if (!m_open)
        return;
    --t_depth;
    try {
        if (m_depth == 0) {
            execute(QStringLiteral("ROLLBACK"));
        } else {
            execute(QStringLiteral("ROLLBACK TO ") + savepoint(m_depth));
            execute(QStringLiteral("RELEASE ") + savepoint(m_depth));
        }
    } catch (const DBException &e) {
        ZT_LOG(QStringLiteral("rollback failed: %1").arg(e.description()), "~CommandTransaction", Logger::Critical);
    }
}

void CommandTransaction::commit()
{
    if (!m_open)
        return;
    if (CrashPoint::diskFull())
        throw DBException(QSqlError(QStringLiteral("database or disk is full"), QString(), QSqlError::StatementError,
                                    QStringLiteral("13")));
    execute(m_depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint(m_depth));
    m_open = false;
    --t_depth;
}
