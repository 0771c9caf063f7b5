#pragma once

#include <QString>

namespace Printing {

// One modifier line of a dish as printed documents read it.
struct PrintRecipeChange
{
    QString uuid;
    // The product added, changed or removed.
    QString name;
    // That product's recipe, empty when it has none.
    QString recipeName;
    int price = 0;
    int basePrice = 0;
    // The stored quantity, read as a whole number.
    int quantity = 0;
    int total = 0;
    // "add", "remove" or "change".
    QString type;
    // The line takes a product out of the dish's recipe.
    bool isRemoved = false;
};

} // namespace Printing
