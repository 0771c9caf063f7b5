#include "RecipeChange.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void RecipeChange::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    recipe_change_group_id = F::intColumn(row, "recipe_change_group_id");
    nomenclature_recipe_id = F::intColumn(row, "nomenclature_recipe_id");
    nomenclature_id = F::intColumn(row, "nomenclature_id");
    is_required = F::boolColumn(row, "is_required");
    is_multiple = F::boolColumn(row, "is_multiple");
    max_steps = F::intColumn(row, "max_steps");
    name = F::textColumn(row, "name");
    type = F::textColumn(row, "type");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}
