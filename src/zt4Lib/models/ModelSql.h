#pragma once

#include "core/Futures.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/ThreadStorage.h"

#include <QCoreApplication>
#include <QException>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QSqlQuery>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <type_traits>
#include <utility>

// What the stores and models share around their statements: reading rows on
// the thread that ran the query, handing results to the GUI thread, the
// failure log line and the day cut-off.
namespace ModelSql {

// Runs one statement on the calling thread's connection (call it off the GUI
// thread); a failure is thrown as the DBException of the runner.
QSqlQuery execHere(const QString &sql, const QVariantList &values = {});

// Runs a select on the calling thread and reads every row into a record.
template <typename Row>
QList<Row> selectHere(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = execHere(sql, values);
    QList<Row> rows;
    while (query.next()) {
        Row row;
        row.fromRow(query);
        rows.append(row);
    }
    return rows;
}

// Runs a statement whose rows nobody reads (a purge); answers when it has run.
VoidFuture execVoid(const QString &sql, const QVariantList &values = {});

// Calls apply(object, value) on the application's thread, where the models
// live, once source has its value. The answered future finishes after apply
// has run; it is cancelled when the object is gone by then, and carries the
// failure of source unchanged.
template <typename T, typename Obj, typename Apply>
VoidFuture applyOnGuiThread(Obj *object, QFuture<T> source, Apply apply)
{
    QPointer<Obj> guard(object);
    return source
        .then([guard, apply](T value) mutable -> VoidFuture {
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            VoidFuture done = promise->future();
            // The pointer is read only on the thread the object lives and dies on.
            auto job = [guard, apply, value = std::move(value), promise]() mutable {
                if (guard)
                    apply(guard.data(), value);
                else
                    promise->future().cancel();
                promise->finish();
            };
            QCoreApplication *app = QCoreApplication::instance();
            if (!app || QThread::currentThread() == app->thread())
                job();
            else
                QMetaObject::invokeMethod(app, std::move(job));
            // A job dropped with the application cancels the promise as it goes.
            return done;
        })
        .unwrap();
}

// Writes the failure's message and description (each quoted, as a QDebug
// stream writes them) as one critical line under the given file and line.
void logFailure(const AppException &e, const QByteArray &file, int line);

// Logs an AppException that ends future, then hands the same failure on.
VoidFuture logAndPass(VoidFuture future, const QByteArray &file, int line);

// The strftime modifier for "that many days before now", bound as a value.
QString daysBack(int days);

} // namespace ModelSql
