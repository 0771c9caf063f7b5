#include "StopListMenuRow.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void StopListMenuRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    category_id = F::intColumn(row, "category_id");
    name_category = F::textColumn(row, "name_category");
    legal_entity_id = F::intColumn(row, "legal_entity_id");
    name = F::textColumn(row, "name");
    vat = F::textColumn(row, "vat");
    taxation = F::textColumn(row, "taxation");
    price = F::intColumn(row, "price");
    is_bulk = F::boolColumn(row, "is_bulk");
    is_active = F::boolColumn(row, "is_active");
    sort_position = F::intColumn(row, "sort_position");
    image = F::textColumn(row, "image");
    icon = F::textColumn(row, "icon");
    icon_color = F::textColumn(row, "icon_color");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
    keg_quantity = F::doubleColumn(row, "keg_quantity");
    keg_used_quantity = F::doubleColumn(row, "keg_used_quantity");
    is_stopped = F::boolColumn(row, "is_stopped");
    stopped_by = F::intColumn(row, "stopped_by");
    stopped_at = F::int64Column(row, "stopped_at");
    stopped_comment = F::textColumn(row, "stopped_comment");
    user_name = F::textColumn(row, "user_name");
    is_check = false;
}
