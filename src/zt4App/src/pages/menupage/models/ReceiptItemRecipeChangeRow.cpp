#include "ReceiptItemRecipeChangeRow.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void ReceiptItemRecipeChangeRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    name = F::textColumn(row, "name");
    price = F::intColumn(row, "price");
    quantity = F::doubleColumn(row, "quantity");
    is_removed = F::boolColumn(row, "is_removed");
}
