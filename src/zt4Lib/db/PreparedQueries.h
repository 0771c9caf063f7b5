#pragma once

#include "db/SqliteDirect.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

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

// A statement run through SQLite itself (SqliteDirect), kept prepared the same
// way on a pool thread's point connection: the long writes of a flow prepare
// their texts once per thread instead of once per write. The hold's statement
// is reset and its values unbound when the hold goes. On the GUI thread, on
// another handle, or while the same text is held on this thread, the
// statement is prepared afresh for the hold alone. Raises the DBException of
// a text that cannot be prepared.
struct DirectKept;
class DirectHold
{
public:
    DirectHold(sqlite3 *db, const QString &sql);
    ~DirectHold();
    DirectHold(const DirectHold &) = delete;
    DirectHold &operator=(const DirectHold &) = delete;

    sqlite3_stmt *get() const { return m_statement; }

private:
    SqliteDirect::Statement m_own;
    std::shared_ptr<DirectKept> m_kept;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace PreparedQueries
