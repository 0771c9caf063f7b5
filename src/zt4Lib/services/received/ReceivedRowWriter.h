#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class StoredRows;

// The one writer of received rows into their table, whichever road brought
// them: a column the row lacks keeps its stored value, or takes the schema's
// default in a new row, and a row equal to the stored one leaves the table as
// it was. Whether a row is written at all, its age included, the road
// decided before (ReceivedTables::admit()), which alone uses it. Rows of one table mostly carry
// the same columns: each statement is prepared once per set of columns and
// run through SQLite itself. The stored rows the road weighs its rows against
// hear of each row that changed the table.
//
// One object per table's write, on the thread whose connection holds the
// write; it never begins or ends a transaction.
class ReceivedRowWriter
{
public:
    // `columns`: the table's columns, as pragma_table_info lists them; `stored`, where given, outlives the writer.
    ReceivedRowWriter(QSqlDatabase &db, const QString &table, const QStringList &columns, StoredRows *stored = nullptr);
    ~ReceivedRowWriter();
    ReceivedRowWriter(const ReceivedRowWriter &) = delete;
    ReceivedRowWriter &operator=(const ReceivedRowWriter &) = delete;

    // Whether the table changed: a row equal to the stored one (an echo of
    // what this terminal sent) leaves it as it was. Keys that are no column
    // of the table are left out. Throws the DBException of a failed statement.
    bool write(const QJsonObject &row);
    // The column of the table's key (its one single-column uniqueness constraint); empty when it has none.
    QString keyColumn() const;

    // A received JSON value as its column stores it: a whole number as an
    // integer, a boolean as 0 or 1, an object or array as its compact text,
    // null as NULL.
    static QVariant columnValue(const QJsonValue &value);

private:
    class Statements;
    std::unique_ptr<Statements> m_statements;
    QString m_table;
    StoredRows *m_stored;
};
