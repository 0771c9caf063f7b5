#include "RecipeRow.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using F = RecordFieldRules;

void RecipeRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    name = F::textColumn(row, "name");
    // The database divides: whole numbers drop the remainder, a real quotient rounds to the kopeck.
    recipe_price = static_cast<int>(std::llround(F::doubleColumn(row, "recipe_price")));
    menu_price = F::intColumn(row, "menu_price");
}
