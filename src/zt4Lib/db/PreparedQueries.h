#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Reads a pool thread runs again and again (a list's reload after every
// change) keep their statement prepared on the thread's own connection to the
// point database: SQLite parses a wide SELECT in about as long as it runs it.
// The statements go with the connection (the thread's end, a moved database).
namespace PreparedQueries {

// Runs the statement with the values bound in order and calls read(query) on
// its rows, on the calling thread; the statement is reset once read returns
// or throws, and stays prepared for the next call. Raises the DBException of
// a failure. On the GUI thread, or while the same text is being read on this
// thread, the statement is prepared afresh.
void read(const QString &sql, const QVariantList &values, const std::function<void(QSqlQuery &)> &read);

// A statement run through SQLite itself (SqliteDirect), held for one run of
// its rows of values; a text run again on the same pool thread's connection
// to the point database is not parsed again. Its bindings are cleared when
// the hold ends, so no bound text is read after its value has gone.
class Direct
{
public:
    Direct(Direct &&) noexcept;
    Direct &operator=(Direct &&) = delete;
    ~Direct();

    sqlite3_stmt *get() const { return m_statement; }

    // A statement the thread's connection keeps.
    struct Kept;

private:
    friend Direct direct(sqlite3 *db, const QString &sql);
    Direct(sqlite3_stmt *statement, std::shared_ptr<Kept> kept, std::shared_ptr<void> owner);

    sqlite3_stmt *m_statement = nullptr;
    std::shared_ptr<Kept> m_kept;
    // A statement prepared for this hold alone, finalized with it.
    std::shared_ptr<void> m_owner;
};

// The statement of this text on db, prepared once per pool thread's
// connection to the point database; on the GUI thread, another connection,
// or while the same text is held on this thread, prepared for this hold only.
// Raises the DBException of a text that cannot be prepared.
Direct direct(sqlite3 *db, const QString &sql);

} // namespace PreparedQueries
