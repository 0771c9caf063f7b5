#include "RecipeChangeRow.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using F = RecordFieldRules;

namespace {

// A price the statement computes as a real (a share of a write-off) is rounded to the kopeck.
int roundedKopecks(const QSqlRecord &row, const char *name)
{
    return static_cast<int>(std::llround(F::doubleColumn(row, name)));
}

} // namespace

void RecipeChangeRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "recipe_change_id");
    price = roundedKopecks(row, "price");
    is_default = F::boolColumn(row, "is_default");
    is_required = F::boolColumn(row, "is_required");
    is_multiple = F::boolColumn(row, "is_multiple");
    name = F::textColumn(row, "name");
    image = F::textColumn(row, "image");
    type = F::textColumn(row, "type");
    group_name = F::textColumn(row, "group_name");
    nomenclature_id = F::intColumn(row, "nomenclature_id");
    nomenclature_recipe_id = F::intColumn(row, "nomenclature_recipe_id");
    step_max = F::intColumn(row, "step_max");
    step_min = F::intColumn(row, "step_min");
    initialStepMax = step_max;
    max_steps = F::intColumn(row, "max_steps");
    step_quantity = F::doubleColumn(row, "step_quantity");
    group_number = F::intColumn(row, "group_number");
    recipe_change_to_id = F::intColumn(row, "recipe_change_to_id");
}
