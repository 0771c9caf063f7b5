#include "Discount.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void Discount::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    type = F::textColumn(row, "type");
    name = F::textColumn(row, "name");
    percent = F::intColumn(row, "percent");
    sum = F::intColumn(row, "sum");
    description = F::textColumn(row, "description");
    entity = F::textColumn(row, "entity");
    entity_io_type = F::textColumn(row, "entity_io_type");
    calc_type = F::textColumn(row, "calc_type");
    for_ = F::textColumn(row, "for");
    is_active = F::boolColumn(row, "is_active");
    is_default = F::boolColumn(row, "is_default");
    is_steps = F::boolColumn(row, "is_steps");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}
