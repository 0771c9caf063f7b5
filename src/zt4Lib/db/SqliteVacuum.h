#pragma once

#include <QSqlDatabase>
#include <QSqlError>

// Compacts a SQLite file only when a good share of it is free pages. A VACUUM
// rewrites the whole file, so running it at every start makes the start grow
// with the history; deleted rows leave free pages that later inserts reuse, so
// a file with few of them loses nothing by waiting.
class SqliteVacuum
{
public:
    // At least a quarter of the file's pages are free.
    static bool isDue(qint64 pageCount, qint64 freePages);

    // Reads the file's page and free-page counts and runs VACUUM when it is
    // due; outside a transaction. Answers the first failing statement's error
    // (none when all went well); *ran tells whether the file was rewritten.
    static QSqlError vacuumIfDue(const QSqlDatabase &db, bool *ran = nullptr);
};
