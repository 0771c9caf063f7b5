#include "ShiftTransaction.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>


QString ShiftTransaction::tableName() const
{
    return staticTableName;
}

bool ShiftTransaction::isValid() const
{
    return !uuid.isEmpty();
}

QStringList ShiftTransaction::columns() const
{
    return {QStringLiteral("id"),           QStringLiteral("uuid"),
            QStringLiteral("shift_uuid"),   QStringLiteral("type"),
            QStringLiteral("finance_category_id"), QStringLiteral("is_fiscal"),
            QStringLiteral("legal_entity_id"), QStringLiteral("amount"),
            QStringLiteral("comment"),      QStringLiteral("created_by"),
            QStringLiteral("processed_at"), QStringLiteral("payment_type_id"),
            QStringLiteral("created_at"),   QStringLiteral("updated_at"),
            QStringLiteral("deleted_at")};
}

QVariantList ShiftTransaction::toRow() const
{
    // Row and JSON differ on purpose for some fields (category, processing
    // and change times: 0 in the row, null in the JSON); stored rows and the
    // peers each rely on their form.
    return {rowValue(id),
            rowValue(uuid),
            rowValue(shift_uuid),
            rowValue(type),
            RecordFieldRules::intRowValue(finance_category_id),
            RecordFieldRules::flagRowValue(is_fiscal),
            RecordFieldRules::intRowValue(legal_entity_id),
            RecordFieldRules::intRowValue(amount),
            rowValue(comment),
            RecordFieldRules::intRowValue(created_by),
            RecordFieldRules::intRowValue(processed_at),
            RecordFieldRules::intRowValue(payment_type_id),
            RecordFieldRules::intRowValue(created_at),
            RecordFieldRules::intRowValue(updated_at),
            rowValue(deleted_at)};
}

QJsonObject ShiftTransaction::toJson() const
{
    return {{QStringLiteral("id"), jsonValue(id)},
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("shift_uuid"), jsonValue(shift_uuid)},
            {QStringLiteral("type"), type},
            {QStringLiteral("finance_category_id"), jsonValue(finance_category_id)},
            {QStringLiteral("is_fiscal"), is_fiscal},
            {QStringLiteral("legal_entity_id"), legal_entity_id},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("comment"), jsonValue(comment)},
            {QStringLiteral("created_by"), created_by},
            {QStringLiteral("processed_at"), jsonValue(processed_at)},
            {QStringLiteral("payment_type_id"), payment_type_id},
            {QStringLiteral("created_at"), jsonValue(created_at)},
            {QStringLiteral("updated_at"), jsonValue(updated_at)},
            {QStringLiteral("deleted_at"), jsonValue(deleted_at)}};
}

void ShiftTransaction::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = RecordFieldRules::intColumn(row, "id");
    uuid = RecordFieldRules::textColumn(row, "uuid");
    shift_uuid = RecordFieldRules::textColumn(row, "shift_uuid");
    type = RecordFieldRules::textColumn(row, "type");
    finance_category_id = RecordFieldRules::intColumn(row, "finance_category_id");
    is_fiscal = RecordFieldRules::boolColumn(row, "is_fiscal");
    legal_entity_id = RecordFieldRules::intColumn(row, "legal_entity_id");
    amount = RecordFieldRules::intColumn(row, "amount");
    comment = RecordFieldRules::textColumn(row, "comment");
    created_by = RecordFieldRules::intColumn(row, "created_by");
    processed_at = RecordFieldRules::int64Column(row, "processed_at");
    payment_type_id = RecordFieldRules::intColumn(row, "payment_type_id");
    created_at = RecordFieldRules::int64Column(row, "created_at");
    updated_at = RecordFieldRules::int64Column(row, "updated_at");
    deleted_at = RecordFieldRules::int64Column(row, "deleted_at");
}

void ShiftTransaction::fromJson(const QJsonObject &json)
{
    id = RecordFieldRules::jsonInt(json, "id");
    uuid = RecordFieldRules::jsonText(json, "uuid");
    shift_uuid = RecordFieldRules::jsonText(json, "shift_uuid");
    type = RecordFieldRules::jsonText(json, "type");
    finance_category_id = RecordFieldRules::jsonInt(json, "finance_category_id");
    is_fiscal = RecordFieldRules::jsonBool(json, "is_fiscal");
    legal_entity_id = RecordFieldRules::jsonInt(json, "legal_entity_id");
    amount = RecordFieldRules::jsonInt(json, "amount");
    comment = RecordFieldRules::jsonText(json, "comment");
    created_by = RecordFieldRules::jsonInt(json, "created_by");
    processed_at = RecordFieldRules::jsonInt64(json, "processed_at");
    payment_type_id = RecordFieldRules::jsonInt(json, "payment_type_id");
    created_at = RecordFieldRules::jsonInt64(json, "created_at");
    updated_at = RecordFieldRules::jsonInt64(json, "updated_at");
    deleted_at = RecordFieldRules::jsonInt64(json, "deleted_at");
}
