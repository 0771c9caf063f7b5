#pragma once

#include <QString>

class QSqlQuery;

// One row of the return screen's items: a receipt line, or a group of lines
// of one dish and recipe returned by count, with the cashier's choice.
struct ReturnReceiptItem
{
    // Of the line that stands for the group.
    int id = 0;
    QString uuid;
    QString receipt_uuid;
    int menu_id = 0;
    int recipe_id = 0;
    QString name;
    // Chosen for return; starts at the whole returnable quantity.
    double quantity = 0.0;
    // Kopecks, of the whole group, with the spent bonuses added back.
    int total = 0;
    // Kopecks per unit: the total over the base quantity, rounded.
    int price = 0;
    double total_items = 0.0;
    bool is_bulk = false;
    QString measurement;
    // The most that can be returned.
    double base_quantity = 0.0;
    bool checked = true;
    bool is_writeoff = false;
    bool is_return = false;

    void fromRow(const QSqlQuery &query);
    // What a checked row gives back: its share of the total for the chosen
    // quantity, so that a whole group returns exactly its total.
    int amount() const;
};
