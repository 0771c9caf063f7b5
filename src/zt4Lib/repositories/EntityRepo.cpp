#include "EntityRepo.h"

#include "db/AsyncSQLQuery.h"
#include "db/PreparedQueries.h"
#include "db/SqliteDirect.h"
#include "db/ThreadStorage.h"

#include <QHash>
#include <QSqlQuery>

#include <sqlite3.h>

#include <functional>
#include <unordered_map>

namespace {

// Rows one statement writes where a list is written on SQLite's own connection, whose binding
// costs each value once: 100,000 orders took 1.4-1.6 s a row a statement, 1.0-1.2 s at 16 rows,
// no less at 50 or 100.
constexpr qsizetype kRowsPerDirectStatement = 16;

QString quoted(const QString &identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString entityPlaceholders(qsizetype count)
{
    QString text;
    text.reserve(count * 3 + 2);
    text.append(QLatin1Char('('));
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            text.append(QLatin1String(", "));
        text.append(QLatin1Char('?'));
    }
    text.append(QLatin1Char(')'));
    return text;
}

QString insertSql(const QString &table, const QStringList &columns, qsizetype rowCount)
{
    QStringList names;
    names.reserve(columns.size());
    for (const QString &column : columns)
        names.append(quoted(column));
    const QString group = entityPlaceholders(columns.size());
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoted(table), names.join(QLatin1String(", ")));
    sql.reserve(sql.size() + rowCount * (group.size() + 2));
    for (qsizetype i = 0; i < rowCount; ++i) {
        if (i > 0)
            sql.append(QLatin1String(", "));
        sql.append(group);
    }
    return sql;
}

QString updateSql(const QString &table, const QStringList &columns)
{
    QStringList sets;
    sets.reserve(columns.size());
    for (const QString &column : columns)
        sets.append(quoted(column) + QLatin1String(" = ?"));
    return QStringLiteral("UPDATE %1 SET %2 WHERE \"uuid\" = ?").arg(quoted(table), sets.join(QLatin1String(", ")));
}

QString deleteSql(const QString &table, qsizetype count)
{
    return QStringLiteral("DELETE FROM %1 WHERE \"uuid\" IN %2").arg(quoted(table), entityPlaceholders(count));
}

VoidFuture dropQuery(QFuture<QSqlQuery> future)
{
    return future.then([](QSqlQuery) {});
}

// One statement when the items fit in one; otherwise one prepared text run
// over the list in parts, plus one for the rest, all in one transaction so
// the list stays all-or-nothing.
VoidFuture runInParts(qsizetype itemCount, qsizetype valuesPerItem, const QVariantList &values,
                      const std::function<QString(qsizetype)> &sqlFor)
{
    const qsizetype perStatement = qMax<qsizetype>(1, EntityRepo::kValuesPerStatement / qMax<qsizetype>(1, valuesPerItem));
    if (itemCount <= perStatement)
        return dropQuery(AsyncSQLQuery::exec(sqlFor(itemCount), values));

    const qsizetype fullRuns = itemCount / perStatement;
    const qsizetype width = perStatement * valuesPerItem;
    QList<AsyncSQLQuery::Statement> statements{{sqlFor(perStatement), values, 0, fullRuns, width}};
    if (const qsizetype rest = itemCount - fullRuns * perStatement; rest > 0)
        statements.append({sqlFor(rest), values, fullRuns * width, 1, rest * valuesPerItem});
    return AsyncSQLQuery::execTransaction(statements);
}

// The same on the calling thread (off the GUI thread), each run's values
// read from the records by fill(first item, count, values) just before they
// are bound.
void runRowsInParts(qsizetype itemCount, qsizetype valuesPerItem,
                    const std::function<void(qsizetype, qsizetype, QVariantList &)> &fill,
                    const std::function<QString(qsizetype)> &sqlFor)
{
    const qsizetype perQtStatement = qMax<qsizetype>(1, EntityRepo::kValuesPerStatement / qMax<qsizetype>(1, valuesPerItem));
    if (itemCount <= perQtStatement) {
        QVariantList values;
        values.reserve(itemCount * valuesPerItem);
        fill(0, itemCount, values);
        AsyncSQLQuery::execHere(sqlFor(itemCount), values);
        return;
    }
    // On SQLite's own connection the statements run through its C API (AsyncSQLQuery::execTransactionHere).
    ThreadStorage *storage = ThreadStorage::instance();
    const bool direct = storage && SqliteDirect::handle(storage->database());
    const qsizetype perStatement = direct ? kRowsPerDirectStatement : perQtStatement;

    const qsizetype fullRuns = itemCount / perStatement;
    QList<AsyncSQLQuery::Statement> statements;
    if (fullRuns > 0) {
        statements.append({sqlFor(perStatement), {}, 0, fullRuns, perStatement * valuesPerItem,
                           [&fill, perStatement](qsizetype run, QVariantList &values) {
                               fill(run * perStatement, perStatement, values);
                           }});
    }
    if (const qsizetype rest = itemCount - fullRuns * perStatement; rest > 0) {
        statements.append({sqlFor(rest), {}, 0, 1, rest * valuesPerItem,
                           [&fill, first = fullRuns * perStatement, rest](qsizetype, QVariantList &values) {
                               fill(first, rest, values);
                           }});
    }
    AsyncSQLQuery::execTransactionHere(statements);
}

// Positions of the first occurrence of each column name: a record that lists a
// base time among its properties names it twice, and it is one column (SQLite
// would take the first value too).
QList<int> distinctColumns(const QStringList &columns, QStringList *names)
{
    QList<int> kept;
    for (int i = 0; i < columns.size(); ++i) {
        if (!names->contains(columns.at(i))) {
            names->append(columns.at(i));
            kept.append(i);
        }
    }
    return kept;
}

} // namespace

VoidFuture EntityRepo::write(const QString &table, const QStringList &columns, qsizetype rowCount,
                             const QVariantList &values)
{
    return runInParts(rowCount, columns.size(), values,
                      [&](qsizetype count) { return insertSql(table, columns, count); });
}

VoidFuture EntityRepo::writeV2(const QList<const SyncEntityV2 *> &records)
{
    if (records.isEmpty())
        return QtFuture::makeReadyFuture();
    const QStringList columns = records.first()->columns();
    QStringList names;
    const QList<int> kept = distinctColumns(columns, &names);

    QVariantList values;
    values.reserve(records.size() * names.size());
    if (kept.size() == columns.size()) {
        for (const SyncEntityV2 *record : records)
            record->appendRow(values);
    } else {
        for (const SyncEntityV2 *record : records) {
            const QVariantList row = record->toRow();
            for (int index : kept)
                values.append(row.value(index));
        }
    }
    return write(records.first()->tableName(), names, records.size(), values);
}

void EntityRepo::writeV2Here(const QList<const SyncEntityV2 *> &records)
{
    const QStringList columns = records.first()->columns();
    QStringList names;
    const QList<int> kept = distinctColumns(columns, &names);
    const bool whole = kept.size() == columns.size();
    const auto fill = [&](qsizetype first, qsizetype count, QVariantList &values) {
        for (qsizetype n = first; n < first + count; ++n) {
            if (whole) {
                records.at(n)->appendRow(values);
                continue;
            }
            const QVariantList row = records.at(n)->toRow();
            for (int index : kept)
                values.append(row.value(index));
        }
    };
    const QString table = records.first()->tableName();
    runRowsInParts(records.size(), names.size(), fill,
                   [&](qsizetype count) { return insertSql(table, names, count); });
}

void EntityRepo::writeChangedHere(const QList<const SyncEntityV2 *> &records)
{
    ThreadStorage *storage = ThreadStorage::instance();
    sqlite3 *db = storage ? SqliteDirect::handle(storage->database()) : nullptr;
    if (!db) {
        // Another driver: the whole rows, as insertV2 writes them.
        writeV2Here(records);
        return;
    }
    const QString table = records.first()->tableName();
    AsyncSQLQuery::savepointHere([&] {
        // One text per set of marked properties, each held for the whole list.
        std::unordered_map<quint64, PreparedQueries::Direct> statements;
        QVariantList values;
        for (const SyncEntityV2 *record : records) {
            auto found = statements.find(record->changeMask());
            if (found == statements.end()) {
                found = statements
                            .emplace(record->changeMask(),
                                     PreparedQueries::direct(db, updateSql(table, record->changedColumns())))
                            .first;
            }
            sqlite3_stmt *statement = found->second.get();
            values.clear();
            record->appendChangedRow(values);
            // The key as a whole row writes it: never NULL.
            values.append(QVariant(record->uuid.isNull() ? QStringLiteral("") : record->uuid));
            if (sqlite3_bind_parameter_count(statement) != values.size()) {
                throw DBException(QSqlError(QStringLiteral("EntityRepo"), QStringLiteral("Parameter count mismatch"),
                                            QSqlError::StatementError));
            }
            for (int i = 0; i < values.size(); ++i)
                SqliteDirect::bind(db, statement, i + 1, values.at(i));
            SqliteDirect::step(db, statement);
            if (sqlite3_changes(db) == 0)
                writeV2Here({record});
        }
    });
}

VoidFuture EntityRepo::insert(const SyncEntity *record)
{
    return writeRecords({record});
}

VoidFuture EntityRepo::insert(const SyncEntityV2 *record)
{
    return writeV2({record});
}

VoidFuture EntityRepo::insert(const QList<SyncEntity *> &records)
{
    QList<const SyncEntity *> list;
    list.reserve(records.size());
    for (const SyncEntity *record : records)
        list.append(record);
    return writeRecords(list);
}

VoidFuture EntityRepo::writeRecords(const QList<const SyncEntity *> &records)
{
    if (records.isEmpty())
        return QtFuture::makeReadyFuture();
    const QStringList columns = records.first()->columns();
    QStringList names;
    const QList<int> kept = distinctColumns(columns, &names);
    QVariantList values;
    values.reserve(records.size() * names.size());
    for (const SyncEntity *record : records) {
        const QVariantList row = record->toRow();
        if (kept.size() == columns.size()) {
            values.append(row);
        } else {
            for (int index : kept)
                values.append(row.value(index));
        }
    }
    return write(records.first()->tableName(), names, records.size(), values);
}

VoidFuture EntityRepo::insert(const QList<SyncEntityV2 *> &records)
{
    QList<const SyncEntityV2 *> list;
    list.reserve(records.size());
    for (const SyncEntityV2 *record : records)
        list.append(record);
    return writeV2(list);
}

VoidFuture EntityRepo::remove(const SyncEntity *record)
{
    return dropQuery(AsyncSQLQuery::exec(deleteSql(record->tableName(), 1), {record->uuid}));
}

VoidFuture EntityRepo::remove(const QList<SyncEntity *> &records)
{
    if (records.isEmpty())
        return VoidFuture();
    QVariantList uuids;
    uuids.reserve(records.size());
    for (const SyncEntity *record : records)
        uuids.append(record->uuid);
    const QString table = records.first()->tableName();
    return runInParts(records.size(), 1, uuids, [&](qsizetype count) { return deleteSql(table, count); });
}
