#include "services/orderScreenApp/OrderScreenItem.h"

#include <QSqlRecord>

void OrderScreenItem::fromRow(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    const auto value = [&record](const char *column) { return record.value(QLatin1String(column)); };
    uuid = value("uuid").toString();
    name = value("name").toString();
    quantity = value("quantity").toDouble();
    menu_price = value("menu_price").toDouble();
    group_quantity = value("group_quantity").toDouble();
    total_price = value("total_price").toDouble();
    discount_amount = value("discount_amount").toDouble();
    group_discount_receipt = value("group_discount_receipt").toDouble();
    replenishment_bonus = value("replenishment_bonus").toDouble();
    group_replenishment_bonus = value("group_replenishment_bonus").toDouble();
    const QVariant changes = value("item_recipe_change");
    receipt_item_recipe_changes = changes.isNull() ? QJsonArray() : recipeChanges(changes.toString());
}

QJsonArray OrderScreenItem::recipeChanges(const QString &text)
{
    QJsonArray changes;
    for (const QString &part : text.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        const QStringList pieces = part.split(QLatin1Char(':'), Qt::KeepEmptyParts);
        if (pieces.first().isEmpty())
            continue;
        changes.append(QJsonObject{{QStringLiteral("nomenclature"), pieces.first()},
                                   {QStringLiteral("quantity"), pieces.last()}});
    }
    return changes;
}

QJsonObject OrderScreenItem::toJson() const
{
    return {
        {QStringLiteral("uuid"), uuid},
        {QStringLiteral("menu_name"), name},
        {QStringLiteral("quantity"), group_quantity},
        {QStringLiteral("menu_price"), menu_price},
        {QStringLiteral("discount_amount"), discount_amount},
        {QStringLiteral("discount_receipt"), group_discount_receipt},
        {QStringLiteral("receipt_item_recipe_changes"), receipt_item_recipe_changes},
        {QStringLiteral("total"), total_price},
    };
}
