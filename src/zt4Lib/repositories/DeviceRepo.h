#pragma once

#include "services/orderScreenApp/OrderScreenAppDevice.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <concepts>

// What a device record gives the device tables: its table, its columns in a
// fixed order, one value per column in that order, and its key.
template <typename T>
concept DeviceRecord = requires(const T &record) {
    { record.tableName() } -> std::convertible_to<QString>;
    { record.columns() } -> std::convertible_to<QStringList>;
    { record.toRow() } -> std::convertible_to<QVariantList>;
    { record.uuid } -> std::convertible_to<QString>;
};

// Reads and writes the device tables, one row per configured device with its
// settings as JSON text in "data". Every value is bound; the table must be
// one of tables() and column names plain identifiers, so nothing from a row
// or a form reaches the statement text. Each operation answers the runner's
// future (AsyncSQLQuery); a refused call answers a failed future carrying a
// DBException, like a failing statement.
class DeviceRepo : public QObject
{
    Q_OBJECT
public:
    static inline const QString kktTable = QStringLiteral("kkt");
    static inline const QString printerTable = QStringLiteral("printer");
    static inline const QString acquiringTable = QStringLiteral("acquiring");
    static inline const QString scannerTable = QStringLiteral("scanner");
    static inline const QString scaleTable = QStringLiteral("scale");
    static inline const QString &orderScreenAppTable = OrderScreenAppDevice::staticTableName;

    // The device tables, the only tables these operations touch.
    static const QStringList &tables();

    explicit DeviceRepo(QObject *parent = nullptr);
    ~DeviceRepo() override = default;

    // The live devices of this terminal's user and those shared by every terminal (no user).
    static QFuture<QSqlQuery> asyncSelect(const QString &table, int terminalUserId);
    // Purges the soft-deleted rows.
    static QFuture<QSqlQuery> asyncRemoveDeleted(const QString &table);
    // Deletes every row.
    static QFuture<QSqlQuery> asyncClear(const QString &table);
    static QFuture<QSqlQuery> asyncRemove(const QString &table, const QString &uuid);
    // Whether the row of that uuid is written as removed (deleted_at set); false with no row.
    static QFuture<bool> asyncIsRemoved(const QString &table, const QString &uuid);

    // Writes every column of the record's row; a uuid not in the table changes nothing.
    template <DeviceRecord Record>
    static QFuture<QSqlQuery> asyncUpdate(const Record &record)
    {
        return update(record.tableName(), record.columns(), record.toRow(), record.uuid);
    }

    // Inserts the records in list order; an existing uuid replaces its row.
    // All records must be of one table with one column list.
    template <DeviceRecord Record>
    static QFuture<QSqlQuery> asyncInsert(const QList<Record> &records)
    {
        QList<Row> rows;
        rows.reserve(records.size());
        for (const Record &record : records)
            rows.append({record.tableName(), record.columns(), record.toRow()});
        return insert(rows);
    }

    // The same for records held through their base.
    template <DeviceRecord Record>
    static QFuture<QSqlQuery> asyncInsert(const QList<const Record *> &records)
    {
        QList<Row> rows;
        rows.reserve(records.size());
        for (const Record *record : records)
            rows.append({record->tableName(), record->columns(), record->toRow()});
        return insert(rows);
    }

private:
    struct Row
    {
        QString table;
        QStringList columns;
        QVariantList values;
    };

    static QFuture<QSqlQuery> update(const QString &table, const QStringList &columns, const QVariantList &values,
                                     const QString &uuid);
    static QFuture<QSqlQuery> insert(const QList<Row> &rows);
};
