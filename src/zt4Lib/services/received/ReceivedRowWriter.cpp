#include "ReceivedRowWriter.h"

#include "core/exceptions/AppException.h"
#include "core/exceptions/DBException.h"
#include "db/SqliteDirect.h"
#include "services/received/StoredRows.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cmath>

namespace {

QString quotedColumn(const QString &column)
{
    QString text = column;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Tables are names of syncTables() only; "order" and "table" are keywords.
QString quotedTable(const QString &table)
{
    return QLatin1Char('`') + table + QLatin1Char('`');
}

// The column of the table's one single-column uniqueness constraint; empty when it has none.
QString uniqueKeyColumn(QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("SELECT min(i.name) FROM pragma_index_list(?) l JOIN pragma_index_info(l.name) i "
                                      "WHERE l.\"unique\" = 1 GROUP BY l.name HAVING count(*) = 1")))
        throw DBException(query.lastError());
    query.addBindValue(table);
    if (!query.exec())
        throw DBException(query.lastError());
    return query.next() ? query.value(0).toString() : QString();
}

// "(?,?,...)" of `count` marks.
QString marks(qsizetype count)
{
    QStringList list(count, QStringLiteral("?"));
    return QLatin1Char('(') + list.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

class ReceivedRowWriter::Statements
{
public:
    Statements(QSqlDatabase &db, const QString &table, const QStringList &columns)
        : m_db(SqliteDirect::handle(db)), m_table(table), m_columns(columns),
          m_key(int(columns.indexOf(uniqueKeyColumn(db, table))))
    {
        if (!m_db) {
            throw DBException(QSqlError(QStringLiteral("ReceivedRowWriter"),
                                        QStringLiteral("The connection is no SQLite one"), QSqlError::ConnectionError));
        }
    }

    // Whether the table changed: a row equal to the stored one (an echo of
    // what this terminal sent) leaves it as it was.
    bool write(const QJsonObject &row)
    {
        if (!sameColumnsAsBefore(row))
            collect(row);
        if (m_carried.isEmpty())
            return false;
        const qsizetype key = m_carried.indexOf(m_key);
        if (key < 0 || m_values.at(key).isNull())
            return insert(false);
        if (!m_askFirst.contains(m_carried)) {
            try {
                // A stored key leaves the insert undone (the table's own REPLACE
                // would lose the columns the row lacks): the row is laid over it.
                return insert(true) || update(key);
            } catch (const DBException &e) {
                // SQLite checks NOT NULL before the key: a partial row of a
                // stored key fails the insert. Rows of its columns ask first.
                if (!isConstraint(e) || sqlite3_get_autocommit(m_db))
                    throw;
                m_askFirst.insert(m_carried);
            }
        }
        return isStored(m_values.at(key)) ? update(key) : insert(false);
    }

    QString keyName() const { return m_key < 0 ? QString() : m_columns.at(m_key); }

private:
    enum Kind { Exists = -1, Insert = -2, Update = -3, InsertNew = -4 };

    static bool isConstraint(const DBException &e)
    {
        return (e.error().nativeErrorCode().toInt() & 0xff) == SQLITE_CONSTRAINT;
    }

    bool isStored(const QVariant &key)
    {
        m_shape = {Exists};
        sqlite3_stmt *statement = prepared([this] {
            return QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                .arg(quotedTable(m_table), quotedColumn(m_columns.at(m_key)));
        });
        SqliteDirect::bind(m_db, statement, 1, key);
        return SqliteDirect::step(m_db, statement);
    }

    // Rows of one answer mostly carry the same columns: a row of as many keys
    // as the row before carried columns, holding each of them, carries just those.
    bool sameColumnsAsBefore(const QJsonObject &row)
    {
        m_values.clear();
        if (m_carried.isEmpty() || row.size() != m_carried.size())
            return false;
        for (const int column : std::as_const(m_carried)) {
            const auto found = row.constFind(m_columns.at(column));
            if (found == row.constEnd())
                return false;
            m_values.append(columnValue(*found));
        }
        return true;
    }

    // The columns the row carries and their values, in column order.
    void collect(const QJsonObject &row)
    {
        m_carried.clear();
        m_values.clear();
        for (int column = 0; column < m_columns.size(); ++column) {
            const auto found = row.constFind(m_columns.at(column));
            if (found == row.constEnd())
                continue;
            m_carried.append(column);
            m_values.append(columnValue(*found));
        }
    }

    // Whether the row was added; a new one only gives way to a stored row of the same key.
    bool insert(bool onlyNew)
    {
        m_shape = m_carried;
        m_shape.prepend(onlyNew ? InsertNew : Insert);
        sqlite3_stmt *statement = prepared([this, onlyNew] {
            QStringList names;
            for (const int column : std::as_const(m_carried))
                names << quotedColumn(m_columns.at(column));
            QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                               .arg(quotedTable(m_table), names.join(QLatin1Char(',')),
                                    marks(m_carried.size()));
            if (onlyNew)
                text += QStringLiteral(" ON CONFLICT(%1) DO NOTHING").arg(quotedColumn(m_columns.at(m_key)));
            return text;
        });
        for (qsizetype i = 0; i < m_values.size(); ++i)
            SqliteDirect::bind(m_db, statement, int(i + 1), m_values.at(i));
        SqliteDirect::step(m_db, statement);
        return sqlite3_changes(m_db) > 0;
    }

    // Whether the stored row took a value it did not hold.
    bool update(qsizetype key)
    {
        if (m_carried.size() < 2)
            return false;
        m_shape = m_carried;
        m_shape.prepend(Update);
        sqlite3_stmt *statement = prepared([this] {
            // Numbered marks: the values set are compared with the stored ones by the same marks.
            QStringList assignments;
            QStringList differences;
            for (const int column : std::as_const(m_carried)) {
                if (column == m_key)
                    continue;
                const QString mark = QStringLiteral("?%1").arg(assignments.size() + 1);
                assignments << QStringLiteral("%1 = %2").arg(quotedColumn(m_columns.at(column)), mark);
                differences << QStringLiteral("%1 IS NOT %2").arg(quotedColumn(m_columns.at(column)), mark);
            }
            QString text = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                               .arg(quotedTable(m_table), assignments.join(QLatin1Char(',')),
                                    quotedColumn(m_columns.at(m_key)))
                               .arg(assignments.size() + 1);
            text += QStringLiteral(" AND (%1)").arg(differences.join(QStringLiteral(" OR ")));
            return text;
        });
        int position = 0;
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            if (i != key)
                SqliteDirect::bind(m_db, statement, ++position, m_values.at(i));
        }
        SqliteDirect::bind(m_db, statement, ++position, m_values.at(key));
        SqliteDirect::step(m_db, statement);
        return sqlite3_changes(m_db) > 0;
    }

    // The statement of m_shape, prepared from text() the first time.
    template<typename Text>
    sqlite3_stmt *prepared(Text text)
    {
        auto found = m_statements.find(m_shape);
        if (found == m_statements.end()) {
            auto statement = std::make_shared<SqliteDirect::Statement>(SqliteDirect::prepare(m_db, text()));
            found = m_statements.emplace(m_shape, std::move(statement));
        }
        return found.value()->get();
    }

    sqlite3 *const m_db;
    const QString m_table;
    const QStringList m_columns;
    // Positions among m_columns, -1 when the table has no such column.
    const int m_key;
    // The row at hand: the positions of the columns it carries and their values, in column order.
    QList<int> m_carried;
    QVariantList m_values;
    // A statement's kind followed by the columns it writes.
    QList<int> m_shape;
    QHash<QList<int>, std::shared_ptr<SqliteDirect::Statement>> m_statements;
    // Sets of columns whose insert of a stored key failed a constraint.
    QSet<QList<int>> m_askFirst;
};

ReceivedRowWriter::ReceivedRowWriter(QSqlDatabase &db, const QString &table, const QStringList &columns, StoredRows *stored)
    : m_statements(std::make_unique<Statements>(db, table, columns)), m_table(table), m_stored(stored)
{
}

ReceivedRowWriter::~ReceivedRowWriter() = default;

bool ReceivedRowWriter::write(const QJsonObject &row)
{
    const bool changed = m_statements->write(row);
    // A failed statement is undone whole: only a change moves the stored row.
    if (changed && m_stored)
        m_stored->written(m_table, row.value(QLatin1String("uuid")).toString());
    return changed;
}

QString ReceivedRowWriter::keyColumn() const
{
    return m_statements->keyName();
}

QVariant ReceivedRowWriter::columnValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // Whole numbers within the 64-bit range are integers; anything else is a real.
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.2e18)
            return qint64(number);
        return number;
    }
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QVariant();
}
