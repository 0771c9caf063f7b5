#pragma once

#include "IMigration.h"

#include <QSqlError>
#include <QStringList>

// Base of the point database's migrations: each runs fixed schema statements
// on the connection it is given and logs the start and the end of every step.
// The runner wraps the whole pass in one transaction, so nothing here opens one.
class SqlMigration : public IMigration
{
protected:
    // Logs "<tag>:up start", runs the statements in order and stops at the first
    // failure, which is logged as a warning in place of the end line.
    static bool applyUp(const QSqlDatabase &db, const QString &tag, const QStringList &statements);
    // Logs "<tag>:down start", runs every statement whatever the outcome of the
    // one before, logs "<tag>:down end" and answers true. Only a failing file
    // (full, damaged, read-only, I/O error) stops it, with a warning and false.
    static bool applyDown(const QSqlDatabase &db, const QString &tag, const QStringList &statements);

    // Runs the statements in order until one fails; the failure is logged as a
    // warning under "<tag>:<step>".
    static bool runUntilFailure(const QSqlDatabase &db, const QString &tag, const QString &step,
                                const QStringList &statements);
    static bool execute(const QSqlDatabase &db, const QString &statement, QString *error = nullptr);
    static bool isStorageFailure(const QSqlError &error);
    static bool tableExists(const QSqlDatabase &db, const QString &table);

    static void logDebug(const QString &tag, const QString &text);
    static void logWarning(const QString &tag, const QString &step, const QString &error);
};
