#pragma once

#include "RecipeChangeRow.h"

#include <QJsonObject>
#include <QList>

// The modifier dialog's rules over the chooser's rows: what ticking a row and
// changing its quantity do to the other rows of its group, and the export of
// the choice for the receipt-item flows. Each edit answers whether any row changed.
class RecipeChangeSelection
{
public:
    // The check box of an extra or an ingredient, the radio button of a replacement.
    static bool setChecked(QList<RecipeChangeRow> &rows, int row, bool checked);
    // The spin box of an extra; other kinds keep their quantity.
    static bool setQuantity(QList<RecipeChangeRow> &rows, int row, double quantity);
    // The summed quantity of the row's group.
    static double checkGroupQty(const QList<RecipeChangeRow> &rows, int row);
    // {"modItems": [...]}: the chosen extras and replacements and the left-out ingredients.
    static QJsonObject toJson(const QList<RecipeChangeRow> &rows);
};
