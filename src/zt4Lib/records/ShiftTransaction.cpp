#include "ShiftTransaction.h"

#include "RecordFields.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace RecordFields;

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
            intValue(finance_category_id),
            flagValue(is_fiscal),
            intValue(legal_entity_id),
            intValue(amount),
            rowValue(comment),
            intValue(created_by),
            intValue(processed_at),
            intValue(payment_type_id),
            intValue(created_at),
            intValue(updated_at),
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
    id = intFromRow(row, QStringLiteral("id"));
    uuid = textFromRow(row, QStringLiteral("uuid"));
    shift_uuid = textFromRow(row, QStringLiteral("shift_uuid"));
    type = textFromRow(row, QStringLiteral("type"));
    finance_category_id = intFromRow(row, QStringLiteral("finance_category_id"));
    is_fiscal = flagFromRow(row, QStringLiteral("is_fiscal"));
    legal_entity_id = intFromRow(row, QStringLiteral("legal_entity_id"));
    amount = intFromRow(row, QStringLiteral("amount"));
    comment = textFromRow(row, QStringLiteral("comment"));
    created_by = intFromRow(row, QStringLiteral("created_by"));
    processed_at = timeFromRow(row, QStringLiteral("processed_at"));
    payment_type_id = intFromRow(row, QStringLiteral("payment_type_id"));
    created_at = timeFromRow(row, QStringLiteral("created_at"));
    updated_at = timeFromRow(row, QStringLiteral("updated_at"));
    deleted_at = timeFromRow(row, QStringLiteral("deleted_at"));
}

void ShiftTransaction::fromJson(const QJsonObject &json)
{
    id = intFromJson(json, QStringLiteral("id"));
    uuid = textFromJson(json, QStringLiteral("uuid"));
    shift_uuid = textFromJson(json, QStringLiteral("shift_uuid"));
    type = textFromJson(json, QStringLiteral("type"));
    finance_category_id = intFromJson(json, QStringLiteral("finance_category_id"));
    is_fiscal = flagFromJson(json, QStringLiteral("is_fiscal"));
    legal_entity_id = intFromJson(json, QStringLiteral("legal_entity_id"));
    amount = intFromJson(json, QStringLiteral("amount"));
    comment = textFromJson(json, QStringLiteral("comment"));
    created_by = intFromJson(json, QStringLiteral("created_by"));
    processed_at = timeFromJson(json, QStringLiteral("processed_at"));
    payment_type_id = intFromJson(json, QStringLiteral("payment_type_id"));
    created_at = timeFromJson(json, QStringLiteral("created_at"));
    updated_at = timeFromJson(json, QStringLiteral("updated_at"));
    deleted_at = timeFromJson(json, QStringLiteral("deleted_at"));
}
