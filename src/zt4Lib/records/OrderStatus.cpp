#include "OrderStatus.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void OrderStatus::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    name = F::textColumn(row, "name");
    title = F::textColumn(row, "title");
    color = F::textColumn(row, "color");
    is_active = F::boolColumn(row, "is_active");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
}
