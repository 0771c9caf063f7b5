#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <functional>

// Helpers for tests that look into SQLite files directly.
namespace DbTestSupport {

// A temporary folder in memory where the platform has one: SQLite syncs every
// commit, and on a disk a few hundred commits take seconds.
QString temporaryDirTemplate();

// Points HOME at the given folder so that QStandardPaths' test-mode locations
// (~/.qttest) fall inside it, and turns test mode on.
void useTemporaryHome(const QTemporaryDir &home);

// Opens a connection of its own, under the given name, on the file.
QSqlDatabase openFile(const QString &connectionName, const QString &path);
void closeConnection(const QString &connectionName);

// Runs one statement; on failure the driver's text goes to *error.
bool exec(const QSqlDatabase &db, const QString &statement, QString *error = nullptr);
// The first column of the first row, or an invalid variant.
QVariant scalar(const QSqlDatabase &db, const QString &statement);
// The same with values bound to the statement's placeholders in order.
bool exec(const QSqlDatabase &db, const QString &statement, const QVariantList &values, QString *error = nullptr);
QVariant scalar(const QSqlDatabase &db, const QString &statement, const QVariantList &values);
// Every row, its values joined with "|" (NULL written as "NULL").
QStringList rows(const QSqlDatabase &db, const QString &statement);

// User tables in name order (SQLite's own tables left out).
QStringList tables(const QSqlDatabase &db);
QStringList columns(const QSqlDatabase &db, const QString &table);

// The whole schema as lines: every object's SQL, every column with its type,
// NOT NULL, default and key, and every index with its uniqueness.
QStringList schema(const QSqlDatabase &db);
// Every row of every user table, table by table.
QStringList content(const QSqlDatabase &db);

// A file's size in pages and how many of them are free.
struct Pages
{
    qint64 count = 0;
    qint64 free = 0;
};
Pages pages(const QSqlDatabase &db);
// Fills the table with rows of about one page each (the statement inserts one
// row and takes its ordinal), then deletes them oldest first, one at a time,
// until enough(pages) holds; false when a statement failed or the rows ran out.
bool freePagesUntil(const QSqlDatabase &db, const QString &table, const QString &insert, int rows,
                    const std::function<bool(const Pages &)> &enough);

} // namespace DbTestSupport
