#include "SqlMigration.h"

#include "core/Logger.h"

#include <QSqlError>
#include <QSqlQuery>

bool SqlMigration::applyUp(const QSqlDatabase &db, const QString &tag, const QStringList &statements)
{
    logDebug(tag, QStringLiteral("up start"));
    if (!runUntilFailure(db, tag, QStringLiteral("up"), statements))
        return false;
    logDebug(tag, QStringLiteral("up end"));
    return true;
}

bool SqlMigration::applyDown(const QSqlDatabase &db, const QString &tag, const QStringList &statements)
{
    logDebug(tag, QStringLiteral("down start"));
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (query.exec(statement) || !isStorageFailure(query.lastError()))
            continue;
        // After a full disk or an I/O error SQLite may have ended the caller's
        // transaction, and every statement after this one would commit alone.
        logWarning(tag, QStringLiteral("down"), QStringLiteral("%1 [%2]").arg(query.lastError().text(), statement));
        return false;
    }
    logDebug(tag, QStringLiteral("down end"));
    return true;
}

bool SqlMigration::isStorageFailure(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    // Busy, locked, out of memory, read-only, interrupted, I/O, damaged, full,
    // cannot open, locking protocol, not a database.
    static const QList<int> storage = {5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 26};
    return ok && storage.contains(code);
}

bool SqlMigration::runUntilFailure(const QSqlDatabase &db, const QString &tag, const QString &step,
                                   const QStringList &statements)
{
    for (const QString &statement : statements) {
        QString error;
        if (!execute(db, statement, &error)) {
            logWarning(tag, step, error);
            return false;
        }
    }
    return true;
}

bool SqlMigration::execute(const QSqlDatabase &db, const QString &statement, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    if (error)
        *error = QStringLiteral("%1 [%2]").arg(query.lastError().text(), statement);
    return false;
}

bool SqlMigration::tableExists(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = ? AND name = ?"));
    query.addBindValue(QStringLiteral("table"));
    query.addBindValue(table);
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

void SqlMigration::logDebug(const QString &tag, const QString &text)
{
    Logger::debugInfo(tag + QLatin1Char(':') + text, ZT_FILE, tag.toUtf8(), __LINE__, Logger::Debug);
}

void SqlMigration::logWarning(const QString &tag, const QString &step, const QString &error)
{
    Logger::debugInfo(QStringLiteral("%1:%2 failed: %3").arg(tag, step, error), ZT_FILE, tag.toUtf8(), __LINE__,
                      Logger::Warning);
}
