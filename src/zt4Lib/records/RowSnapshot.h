#pragma once

#include "SyncEntity.h"

// A record's row and JSON as they were when a write was asked for, so that a
// pool thread writing and queueing it reads no live object.
class RowSnapshot : public SyncEntity
{
public:
    explicit RowSnapshot(const SyncEntity &record)
        : m_table(record.tableName())
        , m_columns(record.columns())
        , m_row(record.toRow())
        , m_json(record.toJson())
    {
        uuid = record.uuid;
    }

    QString tableName() const override { return m_table; }
    void fromRow(const QSqlQuery &) override {}
    bool isValid() const override { return !uuid.isEmpty(); }
    QStringList columns() const override { return m_columns; }
    QVariantList toRow() const override { return m_row; }
    QJsonObject toJson() const override { return m_json; }
    void fromJson(const QJsonObject &) override {}

private:
    QString m_table;
    QStringList m_columns;
    QVariantList m_row;
    QJsonObject m_json;
};
