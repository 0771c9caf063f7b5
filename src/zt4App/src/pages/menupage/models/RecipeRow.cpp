#include "RecipeRow.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

using F = RecordFieldRules;

void RecipeRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    name = F::textColumn(row, "name");
    recipe_price = unitPrice(F::intColumn(row, "price"), F::doubleColumn(row, "quantity_in"));
    menu_price = F::intColumn(row, "menu_price");
}

int RecipeRow::unitPrice(int price, double quantityIn)
{
    // As a line is charged: the batch price per unit, the kopeck fraction dropped;
    // a recipe without a batch size costs its price.
    if (quantityIn == 0)
        return price;
    const double unit = std::trunc(double(price) / quantityIn);
    if (!std::isfinite(unit) || std::fabs(unit) > double(std::numeric_limits<int>::max()))
        return price;
    return int(unit);
}
