#include "DeviceRepo.h"

#include "core/exceptions/DBException.h"
#include "db/AsyncSQLQuery.h"

#include <QFutureInterface>
#include <QRegularExpression>
#include <QSqlError>

namespace {

QFuture<QSqlQuery> refused(const QString &text)
{
    QFutureInterface<QSqlQuery> promise;
    promise.reportStarted();
    promise.reportException(
        DBException(QSqlError(QStringLiteral("DeviceRepo"), text, QSqlError::StatementError)));
    promise.reportFinished();
    return promise.future();
}

bool isDeviceTable(const QString &table)
{
    return DeviceRepo::tables().contains(table);
}

bool isIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

// Why the table and columns cannot go into a statement; empty when they can.
QString refusal(const QString &table, const QStringList &columns, qsizetype valueCount)
{
    if (!isDeviceTable(table))
        return QStringLiteral("\"%1\" is not a device table").arg(table);
    if (columns.isEmpty())
        return QStringLiteral("no columns for table %1").arg(table);
    for (const QString &column : columns) {
        if (!isIdentifier(column))
            return QStringLiteral("\"%1\" is not a column name").arg(column);
    }
    if (valueCount != columns.size())
        return QStringLiteral("%1 values for %2 columns of table %3").arg(valueCount).arg(columns.size()).arg(table);
    return {};
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    marks.fill(QStringLiteral("?"), count);
    return QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
}

} // namespace

const QStringList &DeviceRepo::tables()
{
    static const QStringList names = {kktTable, printerTable, acquiringTable, scannerTable, scaleTable,
                                      orderScreenAppTable};
    return names;
}

DeviceRepo::DeviceRepo(QObject *parent)
    : QObject(parent)
{
}

QFuture<QSqlQuery> DeviceRepo::asyncSelect(const QString &table, int terminalUserId)
{
    if (!isDeviceTable(table))
        return refused(QStringLiteral("\"%1\" is not a device table").arg(table));
    return AsyncSQLQuery::exec(
        QStringLiteral("SELECT * FROM %1 WHERE deleted_at IS NULL AND (terminal_user_id = ? OR terminal_user_id IS NULL);")
            .arg(table),
        {terminalUserId});
}

QFuture<QSqlQuery> DeviceRepo::asyncRemoveDeleted(const QString &table)
{
    if (!isDeviceTable(table))
        return refused(QStringLiteral("\"%1\" is not a device table").arg(table));
    return AsyncSQLQuery::exec(QStringLiteral("DELETE FROM %1 WHERE deleted_at IS NOT NULL;").arg(table));
}

QFuture<QSqlQuery> DeviceRepo::asyncClear(const QString &table)
{
    if (!isDeviceTable(table))
        return refused(QStringLiteral("\"%1\" is not a device table").arg(table));
    return AsyncSQLQuery::exec(QStringLiteral("DELETE FROM %1").arg(table));
}

QFuture<QSqlQuery> DeviceRepo::asyncRemove(const QString &table, const QString &uuid)
{
    if (!isDeviceTable(table))
        return refused(QStringLiteral("\"%1\" is not a device table").arg(table));
    return AsyncSQLQuery::exec(QStringLiteral("DELETE FROM %1 WHERE uuid = ?").arg(table), {uuid});
}

QFuture<bool> DeviceRepo::asyncIsRemoved(const QString &table, const QString &uuid)
{
    if (!isDeviceTable(table))
        return refused(QStringLiteral("\"%1\" is not a device table").arg(table)).then([](QSqlQuery) { return false; });
    return AsyncSQLQuery::read(QStringLiteral("SELECT 1 FROM %1 WHERE uuid = ? AND deleted_at IS NOT NULL").arg(table),
                               {uuid}, [](QSqlQuery &query) { return query.next(); });
}

QFuture<QSqlQuery> DeviceRepo::update(const QString &table, const QStringList &columns, const QVariantList &values,
                                      const QString &uuid)
{
    if (const QString why = refusal(table, columns, values.size()); !why.isEmpty())
        return refused(why);
    // SQLite's column-list form: the whole row is assigned at once.
    const QString sql = QStringLiteral("UPDATE %1 SET (%2) = %3 WHERE uuid = ?")
                            .arg(table, columns.join(QLatin1Char(',')), placeholders(columns.size()));
    QVariantList bound = values;
    bound.append(uuid);
    return AsyncSQLQuery::exec(sql, bound);
}

QFuture<QSqlQuery> DeviceRepo::insert(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return refused(QStringLiteral("no device to insert"));
    const Row &last = rows.last();
    QVariantList bound;
    bound.reserve(rows.size() * last.columns.size());
    for (const Row &row : rows) {
        // Values are bound by position: a row of another table or column order would land in wrong columns.
        if (row.table != last.table || row.columns != last.columns)
            return refused(QStringLiteral("devices of different tables or columns in one insert"));
        if (const QString why = refusal(row.table, row.columns, row.values.size()); !why.isEmpty())
            return refused(why);
        bound.append(row.values);
    }
    QStringList groups;
    groups.fill(placeholders(last.columns.size()), rows.size());
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                            .arg(last.table, last.columns.join(QLatin1String(", ")), groups.join(QLatin1String(", ")));
    return AsyncSQLQuery::exec(sql, bound);
}
