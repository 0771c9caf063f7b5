#pragma once

#include "db/AsyncSQLQuery.h"

#include <QFuture>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The three shapes a query object answers in. Each runs one statement through
// AsyncSQLQuery and reads the rows on the thread that ran it. A failed
// statement ends the future with its DBException, unlogged: the caller's
// failure handler decides; no row is never a failure.
namespace QueryAnswers {

// The first row as a record; a default record when there is none.
template <typename Record>
QFuture<Record> firstRecord(const QString &sql, const QVariantList &values)
{
    return AsyncSQLQuery::read(sql, values, [](QSqlQuery &query) {
        Record record;
        if (query.next())
            record.fromRow(query);
        return record;
    });
}

// Every row as a record, in the order the database yields them.
template <typename Record>
QFuture<QList<Record>> recordList(const QString &sql, const QVariantList &values)
{
    return AsyncSQLQuery::select<Record>(sql, values);
}

// One column of the first row; a NULL value or no row reads as 0.
inline QFuture<int> firstInt(const QString &sql, const QVariantList &values, const QString &column)
{
    return AsyncSQLQuery::read(sql, values,
                               [column](QSqlQuery &query) { return query.next() ? query.value(column).toInt() : 0; });
}

// One column of the first row; a NULL value or no row reads as false.
inline QFuture<bool> firstBool(const QString &sql, const QVariantList &values, const QString &column)
{
    return AsyncSQLQuery::read(sql, values,
                               [column](QSqlQuery &query) { return query.next() && query.value(column).toBool(); });
}

// One column of the first row; a NULL value or no row reads as an empty text.
inline QFuture<QString> firstText(const QString &sql, const QVariantList &values, const QString &column)
{
    return AsyncSQLQuery::read(sql, values, [column](QSqlQuery &query) {
        return query.next() ? query.value(column).toString() : QString();
    });
}

// One column of every row as text (a NULL as an empty text).
inline QFuture<QList<QString>> textColumn(const QString &sql, const QVariantList &values, const QString &column)
{
    return AsyncSQLQuery::read(sql, values, [column](QSqlQuery &query) {
        QList<QString> texts;
        while (query.next())
            texts.append(query.value(column).toString());
        return texts;
    });
}

// One column of every row as an integer (a NULL as 0).
inline QFuture<QList<int>> intColumn(const QString &sql, const QVariantList &values, const QString &column)
{
    return AsyncSQLQuery::read(sql, values, [column](QSqlQuery &query) {
        QList<int> numbers;
        while (query.next())
            numbers.append(query.value(column).toInt());
        return numbers;
    });
}

} // namespace QueryAnswers
