#include "ShiftAmount.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>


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
            RecordFieldRules::textRowValue(uuid),
            RecordFieldRules::textRowValue(shift_uuid),
            rowValue(legal_entity_id),
            RecordFieldRules::textRowValue(type),
            RecordFieldRules::intRowValue(amount),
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
    id = RecordFieldRules::intColumn(row, "id");
    uuid = RecordFieldRules::textColumn(row, "uuid");
    shift_uuid = RecordFieldRules::textColumn(row, "shift_uuid");
    legal_entity_id = RecordFieldRules::intColumn(row, "legal_entity_id");
    type = RecordFieldRules::textColumn(row, "type");
    amount = RecordFieldRules::intColumn(row, "amount");
    created_at = RecordFieldRules::int64Column(row, "created_at");
    updated_at = RecordFieldRules::int64Column(row, "updated_at");
    deleted_at = RecordFieldRules::int64Column(row, "deleted_at");
}

void ShiftAmount::fromJson(const QJsonObject &json)
{
    id = RecordFieldRules::jsonInt(json, "id");
    uuid = RecordFieldRules::jsonText(json, "uuid");
    shift_uuid = RecordFieldRules::jsonText(json, "shift_uuid");
    legal_entity_id = RecordFieldRules::jsonInt(json, "legal_entity_id");
    type = RecordFieldRules::jsonText(json, "type");
    amount = RecordFieldRules::jsonInt(json, "amount");
    created_at = RecordFieldRules::jsonInt64(json, "created_at");
    updated_at = RecordFieldRules::jsonInt64(json, "updated_at");
    deleted_at = RecordFieldRules::jsonInt64(json, "deleted_at");
}
