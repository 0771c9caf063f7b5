#pragma once

#include <QString>

class QSqlQuery;

// One recipe (size) in which a dish is sold, with its price and the dish's.
struct RecipeRow
{
    int id = 0;
    QString uuid;
    QString name;
    // Kopecks: the recipe's price for one unit it yields.
    int recipe_price = 0;
    // Kopecks.
    int menu_price = 0;

    void fromRow(const QSqlQuery &query);

    static int unitPrice(int price, double quantityIn);
};
