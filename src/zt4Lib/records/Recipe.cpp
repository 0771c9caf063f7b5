#include "Recipe.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void Recipe::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    nomenclature_id = F::intColumn(row, "nomenclature_id");
    recipe_size_id = F::intColumn(row, "recipe_size_id");
    is_default = F::boolColumn(row, "is_default");
    name = F::textColumn(row, "name");
    price = F::intColumn(row, "price");
    quantity = F::doubleColumn(row, "quantity");
    active_from = F::doubleColumn(row, "active_from");
    active_to = F::doubleColumn(row, "active_to");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
    quantity_in = F::doubleColumn(row, "quantity_in");
    min_quantity_in = F::doubleColumn(row, "min_quantity_in");
    step_quantity_in = F::doubleColumn(row, "step_quantity_in");
    process_description = F::textColumn(row, "process_description");
}
