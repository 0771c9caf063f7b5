#include "ShiftAmount.h"

#include "RecordFields.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace RecordFields;

QString ShiftAmount::tableName() const
{
    return staticTableName;
}

bool ShiftAmount::isValid() const
{
    return !uuid.isEmpty() && !shift_uuid.isEmpty();
}

QStringList ShiftAmount::columns() const
{
    return {QStringLiteral("id"),     QStringLiteral("uuid"),       QStringLiteral("shift_uuid"),
            QStringLiteral("legal_entity_id"), QStringLiteral("type"), QStringLiteral("amount"),
            QStringLiteral("created_at"), QStringLiteral("updated_at"), QStringLiteral("deleted_at")};
}

QVariantList ShiftAmount::toRow() const
{
    // A missing created_at goes out as NULL, which the table refuses: an
    // amount without its time is not stored.
    return {rowValue(id),
            textValue(uuid),
            textValue(shift_uuid),
            rowValue(legal_entity_id),
            textValue(type),
            intValue(amount),
            rowValue(created_at),
            rowValue(updated_at),
            rowValue(deleted_at)};
}

QJsonObject ShiftAmount::toJson() const
{
    return {{QStringLiteral("id"), jsonValue(id)},
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("shift_uuid"), shift_uuid},
            {QStringLiteral("legal_entity_id"), jsonValue(legal_entity_id)},
            {QStringLiteral("type"), type},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("created_at"), jsonValue(created_at)},
            {QStringLiteral("updated_at"), jsonValue(updated_at)},
            {QStringLiteral("deleted_at"), jsonValue(deleted_at)}};
}

void ShiftAmount::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = intFromRow(row, QStringLiteral("id"));
    uuid = textFromRow(row, QStringLiteral("uuid"));
    shift_uuid = textFromRow(row, QStringLiteral("shift_uuid"));
    legal_entity_id = intFromRow(row, QStringLiteral("legal_entity_id"));
    type = textFromRow(row, QStringLiteral("type"));
    amount = intFromRow(row, QStringLiteral("amount"));
    created_at = timeFromRow(row, QStringLiteral("created_at"));
    updated_at = timeFromRow(row, QStringLiteral("updated_at"));
    deleted_at = timeFromRow(row, QStringLiteral("deleted_at"));
}

void ShiftAmount::fromJson(const QJsonObject &json)
{
    id = intFromJson(json, QStringLiteral("id"));
    uuid = textFromJson(json, QStringLiteral("uuid"));
    shift_uuid = textFromJson(json, QStringLiteral("shift_uuid"));
    legal_entity_id = intFromJson(json, QStringLiteral("legal_entity_id"));
    type = textFromJson(json, QStringLiteral("type"));
    amount = intFromJson(json, QStringLiteral("amount"));
    created_at = timeFromJson(json, QStringLiteral("created_at"));
    updated_at = timeFromJson(json, QStringLiteral("updated_at"));
    deleted_at = timeFromJson(json, QStringLiteral("deleted_at"));
}
