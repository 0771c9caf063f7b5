#pragma once

#include "BaseEntity.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Base of the hand-mapped records: each lists its columns, its row values and
// its JSON field by field. A number 0 and an empty text are a field's absent
// value: NULL in rows, null in JSON.
class SyncEntity : public BaseEntity
{
public:
    SyncEntity() = default;
    SyncEntity(const SyncEntity &) = default;
    SyncEntity &operator=(const SyncEntity &) = default;
    ~SyncEntity() override = default;

    // Column names in row order.
    virtual QStringList columns() const = 0;
    // One value per column, in the order of columns(), for binding to a statement.
    virtual QVariantList toRow() const = 0;
    virtual QJsonObject toJson() const = 0;
    virtual void fromJson(const QJsonObject &json) = 0;

    // JSON null for 0, else the number.
    static QJsonValue jsonValue(long long value);
    // JSON null for an empty text, else the text.
    static QJsonValue jsonValue(const QString &value);
    // A NULL integer value for 0, else the number.
    static QVariant rowValue(long long value);
    // A NULL text value for an empty text, else the text.
    static QVariant rowValue(const QString &value);

    QString uuid;
};
