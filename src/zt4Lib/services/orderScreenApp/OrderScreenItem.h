#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QString>

// One line of the order a customer display shows: a receipt item, or like
// items merged, as the feed's grouping query gives it.
class OrderScreenItem
{
public:
    void fromRow(const QSqlQuery &query);
    // The line as the display receives it.
    QJsonObject toJson() const;

    // The modifiers of "name:quantity" text joined by commas, as the query writes them.
    static QJsonArray recipeChanges(const QString &text);

    QString uuid;
    QString name;
    double quantity = 0;
    double menu_price = 0;
    double group_quantity = 0;
    double total_price = 0;
    double discount_amount = 0;
    double group_discount_receipt = 0;
    // One item's bonus, and the line's whole bonus for the order's header.
    double replenishment_bonus = 0;
    double group_replenishment_bonus = 0;
    QJsonArray receipt_item_recipe_changes;
};
