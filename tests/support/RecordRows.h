#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Writes and reads records the way the entity repository and the query
// objects do: one insert naming the record's columns with its row values bound.
namespace RecordRows {

inline bool exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql);
}

// One row of named column values, every value bound; for rows no record writes.
inline bool insert(const QSqlDatabase &db, const QString &table, const QStringList &columns,
                   const QVariantList &values)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << QLatin1Char('`') + column + QLatin1Char('`');
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                      .arg(table, quoted.join(QStringLiteral(", ")),
                           QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

template <typename Record>
bool store(const QSqlDatabase &db, const Record &record, QString *error = nullptr)
{
    const QStringList columns = record.columns();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                      .arg(record.tableName(), columns.join(QStringLiteral(", ")),
                           QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    for (const QVariant &value : record.toRow())
        query.addBindValue(value);
    const bool ok = query.exec();
    if (!ok && error)
        *error = query.lastError().text();
    return ok;
}

// Fills the record from the stored row of its table whose key column holds the
// key; false (the record untouched) when there is none.
template <typename Record>
bool readInto(const QSqlDatabase &db, Record &record, const QVariant &key,
              const QString &keyColumn = QStringLiteral("uuid"))
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT * FROM `%1` WHERE `%2` = ?").arg(record.tableName(), keyColumn));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return false;
    record.fromRow(query);
    return true;
}

// The stored row whose key column holds the key, read into a fresh record
// (invalid when absent).
template <typename Record>
Record read(const QSqlDatabase &db, const QVariant &key, const QString &keyColumn = QStringLiteral("uuid"))
{
    Record record;
    readInto(db, record, key, keyColumn);
    return record;
}

// SQLite's own type name of one stored value ("null", "integer", "real", "text").
inline QString storedType(const QSqlDatabase &db, const QString &table, const QString &column, const QString &uuid)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT typeof(%1) FROM `%2` WHERE uuid = ?").arg(column, table));
    query.addBindValue(uuid);
    if (query.exec() && query.next())
        return query.value(0).toString();
    return QString();
}

} // namespace RecordRows
