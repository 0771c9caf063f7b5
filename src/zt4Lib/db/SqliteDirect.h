#pragma once

#include "core/exceptions/DBException.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Statements run many times over on one connection go through SQLite itself:
// the Qt driver names and looks up a placeholder for every value it binds,
// which costs a long run of rows more than SQLite takes to store them. Values
// are bound and failures worded as the Qt driver does, so what is stored and
// what is logged stay the same.
namespace SqliteDirect {

struct Finalizer
{
    void operator()(sqlite3_stmt *statement) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// The connection's own SQLite handle, or none for another driver.
sqlite3 *handle(const QSqlDatabase &db);
// Raises the DBException of a text that cannot be prepared.
Statement prepare(sqlite3 *db, const QString &sql);
// A QString value is bound without a copy: it must outlive the step.
void bind(sqlite3 *db, sqlite3_stmt *statement, int position, const QVariant &value);
// A text already in UTF-8, SQLite's own encoding, bound as text (not as a
// blob) without a copy: it must outlive the step.
void bindUtf8(sqlite3 *db, sqlite3_stmt *statement, int position, const QByteArray &text);
// Runs the bound statement and resets it; whether it gave a row. Raises the
// DBException of a failure.
bool step(sqlite3 *db, sqlite3_stmt *statement);
// Before a write on the connection: the queries answered on it whose rows are
// still being read copy the rest and close their statements, whose read
// snapshot would make the write fail at once as "database is locked".
void endReads(sqlite3 *db);
// The same before the statement when it writes (a statement unknown is taken to write).
void endReadsBefore(sqlite3 *db, sqlite3_stmt *statement);
// Steps a select to its next row, leaving the row's columns to read: false
// once it is done. Raises the DBException of a failure.
bool next(sqlite3 *db, sqlite3_stmt *statement);

} // namespace SqliteDirect
