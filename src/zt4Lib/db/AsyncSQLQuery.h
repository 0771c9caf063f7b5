#pragma once

#include "core/Futures.h"

#include <QFuture>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Runs SQL on the calling thread's own connection. The GUI thread never runs
// SQL itself: from there a statement goes to the global thread pool and the
// future finishes on a pool thread; from any other thread it runs at once and
// the answered future is already finished. A failing statement ends the
// future with a DBException carrying the driver's text; nothing is logged.
class AsyncSQLQuery
{
public:
    // One statement text run over consecutive groups of values: run n binds
    // values [offset + n * valuesPerRun, offset + (n + 1) * valuesPerRun).
    // The list is shared, so several statements can read one list without copies.
    struct Statement
    {
        QString sql;
        QVariantList values;
        qsizetype offset = 0;
        qsizetype runs = 1;
        qsizetype valuesPerRun = 0;
    };

    AsyncSQLQuery() = default;

    // On the point database; values are bound to the positional placeholders in order.
    static QFuture<QSqlQuery> exec(const QString &sql, const QVariantList &values = {});
    // On the log database.
    static QFuture<QSqlQuery> logExec(const QString &sql, const QVariantList &values = {});
    // Runs the statements in order inside one transaction on the point database:
    // all of them take effect, or none when one fails. Each text is prepared once.
    static VoidFuture execTransaction(const QList<Statement> &statements);
};
