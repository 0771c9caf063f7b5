#include "ReturnReceiptItem.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

using F = RecordFieldRules;

void ReturnReceiptItem::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    receipt_uuid = F::textColumn(row, "receipt_uuid");
    menu_id = F::intColumn(row, "menu_id");
    recipe_id = F::intColumn(row, "recipe_id");
    name = F::textColumn(row, "name");
    is_bulk = F::boolColumn(row, "is_bulk");
    measurement = F::textColumn(row, "measurement");
    // A weighed line is returned whole: its own weight, never a group's.
    quantity = is_bulk ? F::doubleColumn(row, "quantity") : F::doubleColumn(row, "group_quantity");
    base_quantity = quantity;
    total = F::intColumn(row, "total_price");
    price = base_quantity > 0 ? int(std::lround(double(total) / base_quantity)) : total;
    total_items = 0.0;
    checked = true;
    is_writeoff = F::boolColumn(row, "is_writeoff");
    is_return = false;
}

int ReturnReceiptItem::amount() const
{
    if (!checked)
        return 0;
    if (is_bulk || base_quantity <= 0)
        return total;
    return int(std::llround(double(total) * quantity / base_quantity));
}
