#include "RecipeChangeTo.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void RecipeChangeTo::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    recipe_change_id = F::intColumn(row, "recipe_change_id");
    nomenclature_recipe_id = F::intColumn(row, "nomenclature_recipe_id");
    nomenclature_id = F::intColumn(row, "nomenclature_id");
    step_quantity = F::doubleColumn(row, "step_quantity");
    step_max = F::intColumn(row, "step_max");
    step_min = F::intColumn(row, "step_min");
    is_sub_free = F::boolColumn(row, "is_sub_free");
    price = F::intColumn(row, "price");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}
