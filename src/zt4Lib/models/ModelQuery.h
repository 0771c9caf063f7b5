#pragma once

#include "core/Futures.h"
#include "core/Logger.h"
#include "db/AsyncSQLQuery.h"
#include "db/OffGuiThread.h"
#include "db/ThreadStorage.h"

#include <QByteArray>
#include <QException>
#include <QFuture>
#include <QFutureInterface>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <type_traits>
#include <utility>

class AppException;

// Runs the fixed statements of the models. A query is run and its rows are
// read on one and the same thread, so a QSqlQuery never leaves the thread of
// its connection: from the GUI thread both go to the pool, from any other
// thread they run at once.
class ModelQuery
{
public:
    // Runs a SELECT and builds one record per row with fromRow, in result
    // order. A failed statement ends the future with its DBException.
    template <typename Record>
    static QFuture<QList<Record>> read(const QString &sql, const QByteArray &fillScope)
    {
        return ::offGuiThread([sql, fillScope]() {
            QSqlQuery query = AsyncSQLQuery::exec(sql).result();
            Logger scope(ZT_FILE, fillScope, __LINE__);
            QList<Record> records;
            while (query.next()) {
                Record record;
                record.fromRow(query);
                records.append(std::move(record));
            }
            return records;
        });
    }

    // Runs a statement whose result is not read (a purge).
    static VoidFuture run(const QString &sql);

    // One critical log line: the exception's message and description, each quoted.
    static void logFailure(const AppException &exception, const QByteArray &function);
    static QString failureText(const AppException &exception);

};
