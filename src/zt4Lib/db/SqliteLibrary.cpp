// SQLite's own API as the terminal calls it, handed on to the library the Qt driver uses,
// opened on the first call (see LazyLibrary).
#include "core/LazyLibrary.h"

#include <sqlite3.h>

namespace {
constexpr char kSqliteLibrary[] = "libsqlite3.so.0";
} // namespace

int sqlite3_bind_blob(sqlite3_stmt *statement, int position, const void *value, int bytes, void (*release)(void *))
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_bind_blob>("sqlite3_bind_blob")(
        statement, position, value, bytes, release);
}

int sqlite3_bind_double(sqlite3_stmt *statement, int position, double value)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_bind_double>("sqlite3_bind_double")(
        statement, position, value);
}

int sqlite3_bind_int(sqlite3_stmt *statement, int position, int value)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_bind_int>("sqlite3_bind_int")(statement, position, value);
}

int sqlite3_bind_int64(sqlite3_stmt *statement, int position, sqlite3_int64 value)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_bind_int64>("sqlite3_bind_int64")(statement, position, value);
}

int sqlite3_bind_null(sqlite3_stmt *statement, int position)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_bind_null>("sqlite3_bind_null")(statement, position);
}

int sqlite3_bind_parameter_count(sqlite3_stmt *statement)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_bind_parameter_count>("sqlite3_bind_parameter_count")(
        statement);
}

int sqlite3_bind_text16(sqlite3_stmt *statement, int position, const void *value, int bytes, void (*release)(void *))
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_bind_text16>("sqlite3_bind_text16")(
        statement, position, value, bytes, release);
}

int sqlite3_busy_handler(sqlite3 *db, int (*handler)(void *, int), void *argument)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_busy_handler>("sqlite3_busy_handler")(db, handler, argument);
}

int sqlite3_changes(sqlite3 *db)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_changes>("sqlite3_changes")(db);
}

const void *sqlite3_errmsg16(sqlite3 *db)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_errmsg16>("sqlite3_errmsg16")(db);
}

int sqlite3_errcode(sqlite3 *db)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_errcode>("sqlite3_errcode")(db);
}

int sqlite3_finalize(sqlite3_stmt *statement)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_finalize>("sqlite3_finalize")(statement);
}

int sqlite3_get_autocommit(sqlite3 *db)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_get_autocommit>("sqlite3_get_autocommit")(db);
}

int sqlite3_limit(sqlite3 *db, int id, int value)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_limit>("sqlite3_limit")(db, id, value);
}

int sqlite3_prepare16_v2(sqlite3 *db, const void *sql, int bytes, sqlite3_stmt **statement, const void **tail)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_prepare16_v2>("sqlite3_prepare16_v2")(
        db, sql, bytes, statement, tail);
}

int sqlite3_prepare_v2(sqlite3 *db, const char *sql, int bytes, sqlite3_stmt **statement, const char **tail)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_prepare_v2>("sqlite3_prepare_v2")(
        db, sql, bytes, statement, tail);
}

void sqlite3_progress_handler(sqlite3 *db, int steps, int (*handler)(void *), void *argument)
{
    LazyLibrary::function<kSqliteLibrary, &sqlite3_progress_handler>("sqlite3_progress_handler")(
        db, steps, handler, argument);
}

int sqlite3_reset(sqlite3_stmt *statement)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_reset>("sqlite3_reset")(statement);
}

int sqlite3_set_authorizer(sqlite3 *db,
                           int (*authorizer)(void *, int, const char *, const char *, const char *, const char *),
                           void *argument)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_set_authorizer>("sqlite3_set_authorizer")(
        db, authorizer, argument);
}

int sqlite3_step(sqlite3_stmt *statement)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_step>("sqlite3_step")(statement);
}

int sqlite3_stmt_readonly(sqlite3_stmt *statement)
{
    return LazyLibrary::function<kSqliteLibrary, &sqlite3_stmt_readonly>("sqlite3_stmt_readonly")(statement);
}
