#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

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

} // namespace PreparedQueries
