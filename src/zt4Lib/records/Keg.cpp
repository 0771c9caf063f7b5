#include "Keg.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

bool Keg::isValid() const
{
    return !uuid.isEmpty();
}

QStringList Keg::columns() const
{
    return {QStringLiteral("id"),          QStringLiteral("uuid"),          QStringLiteral("menu_id"),
            QStringLiteral("nomenclature_id"), QStringLiteral("quantity"),  QStringLiteral("used_quantity"),
            QStringLiteral("tap_id"),      QStringLiteral("markcode"),      QStringLiteral("rr_status"),
            QStringLiteral("rr_description"), QStringLiteral("produced_at"), QStringLiteral("opened_at"),
            QStringLiteral("expired_at"),  QStringLiteral("rotted_at"),     QStringLiteral("created_by"),
            QStringLiteral("created_at"),  QStringLiteral("updated_at"),    QStringLiteral("deleted_at")};
}

QVariantList Keg::toRow() const
{
    return {rowValue(id),
            F::textRowValue(uuid),
            F::intRowValue(menu_id),
            F::intRowValue(nomenclature_id),
            F::realRowValue(quantity),
            F::realRowValue(used_quantity),
            rowValue(tap_id),
            rowValue(markcode),
            rowValue(rr_status),
            rowValue(rr_description),
            rowValue(produced_at),
            rowValue(opened_at),
            rowValue(expired_at),
            rowValue(rotted_at),
            F::intRowValue(created_by),
            F::intRowValue(created_at),
            F::intRowValue(updated_at),
            rowValue(deleted_at)};
}

QJsonObject Keg::toJson() const
{
    // The keg dialog reads a null text as empty and a null or 0 time as unset.
    return {{QStringLiteral("id"), jsonValue(id)},
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("menu_id"), menu_id},
            {QStringLiteral("nomenclature_id"), nomenclature_id},
            {QStringLiteral("quantity"), quantity},
            {QStringLiteral("used_quantity"), used_quantity},
            {QStringLiteral("tap_id"), jsonValue(tap_id)},
            {QStringLiteral("markcode"), jsonValue(markcode)},
            {QStringLiteral("rr_status"), jsonValue(rr_status)},
            {QStringLiteral("rr_description"), jsonValue(rr_description)},
            {QStringLiteral("produced_at"), produced_at},
            {QStringLiteral("opened_at"), jsonValue(opened_at)},
            {QStringLiteral("expired_at"), jsonValue(expired_at)},
            {QStringLiteral("rotted_at"), jsonValue(rotted_at)},
            {QStringLiteral("created_by"), created_by},
            {QStringLiteral("created_at"), created_at},
            {QStringLiteral("updated_at"), updated_at},
            {QStringLiteral("deleted_at"), jsonValue(deleted_at)}};
}

void Keg::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    menu_id = F::intColumn(row, "menu_id");
    nomenclature_id = F::intColumn(row, "nomenclature_id");
    quantity = F::doubleColumn(row, "quantity");
    used_quantity = F::doubleColumn(row, "used_quantity");
    tap_id = F::textColumn(row, "tap_id");
    markcode = F::textColumn(row, "markcode");
    rr_status = F::textColumn(row, "rr_status");
    rr_description = F::textColumn(row, "rr_description");
    produced_at = F::int64Column(row, "produced_at");
    opened_at = F::int64Column(row, "opened_at");
    expired_at = F::int64Column(row, "expired_at");
    rotted_at = F::int64Column(row, "rotted_at");
    created_by = F::intColumn(row, "created_by");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}

void Keg::fromJson(const QJsonObject &json)
{
    id = F::jsonInt(json, "id");
    uuid = F::jsonText(json, "uuid");
    menu_id = F::jsonInt(json, "menu_id");
    nomenclature_id = F::jsonInt(json, "nomenclature_id");
    quantity = F::jsonDouble(json, "quantity");
    used_quantity = F::jsonDouble(json, "used_quantity");
    tap_id = F::jsonText(json, "tap_id");
    markcode = F::jsonText(json, "markcode");
    rr_status = F::jsonText(json, "rr_status");
    rr_description = F::jsonText(json, "rr_description");
    produced_at = F::jsonInt64(json, "produced_at");
    opened_at = F::jsonInt64(json, "opened_at");
    expired_at = F::jsonInt64(json, "expired_at");
    rotted_at = F::jsonInt64(json, "rotted_at");
    created_by = F::jsonInt(json, "created_by");
    created_at = F::jsonInt64(json, "created_at");
    updated_at = F::jsonInt64(json, "updated_at");
    deleted_at = F::jsonInt64(json, "deleted_at");
}
