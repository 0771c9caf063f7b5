#include "KegAction.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

bool KegAction::isValid() const
{
    return !uuid.isEmpty();
}

QStringList KegAction::columns() const
{
    return {QStringLiteral("id"),         QStringLiteral("uuid"),       QStringLiteral("keg_uuid"),
            QStringLiteral("quantity"),   QStringLiteral("type"),       QStringLiteral("receipt_item_uuid"),
            QStringLiteral("tap_id"),     QStringLiteral("created_by"), QStringLiteral("created_at"),
            QStringLiteral("updated_at"), QStringLiteral("deleted_at")};
}

QVariantList KegAction::toRow() const
{
    return {rowValue(id),
            F::textRowValue(uuid),
            F::textRowValue(keg_uuid),
            F::realRowValue(quantity),
            F::textRowValue(type),
            rowValue(receipt_item_uuid),
            rowValue(tap_id),
            F::intRowValue(created_by),
            F::intRowValue(created_at),
            F::intRowValue(updated_at),
            rowValue(deleted_at)};
}

QJsonObject KegAction::toJson() const
{
    return {{QStringLiteral("id"), jsonValue(id)},
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("keg_uuid"), keg_uuid},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("type"), type},
            {QStringLiteral("receipt_item_uuid"), jsonValue(receipt_item_uuid)},
            {QStringLiteral("tap_id"), jsonValue(tap_id)},
            {QStringLiteral("created_by"), created_by},
            {QStringLiteral("created_at"), created_at},
            {QStringLiteral("updated_at"), updated_at},
            {QStringLiteral("deleted_at"), jsonValue(deleted_at)}};
}

void KegAction::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    keg_uuid = F::textColumn(row, "keg_uuid");
    quantity = F::doubleColumn(row, "quantity");
    type = F::textColumn(row, "type");
    receipt_item_uuid = F::textColumn(row, "receipt_item_uuid");
    tap_id = F::textColumn(row, "tap_id");
    created_by = F::intColumn(row, "created_by");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}

void KegAction::fromJson(const QJsonObject &json)
{
    id = F::jsonInt(json, "id");
    uuid = F::jsonText(json, "uuid");
    keg_uuid = F::jsonText(json, "keg_uuid");
    quantity = F::jsonDouble(json, "quantity");
    // Words are kept as received.
    type = F::jsonText(json, "type");
    receipt_item_uuid = F::jsonText(json, "receipt_item_uuid");
    tap_id = F::jsonText(json, "tap_id");
    created_by = F::jsonInt(json, "created_by");
    created_at = F::jsonInt64(json, "created_at");
    updated_at = F::jsonInt64(json, "updated_at");
    deleted_at = F::jsonInt64(json, "deleted_at");
}
