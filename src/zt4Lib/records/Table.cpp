#include "Table.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void Table::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    hall_id = F::intColumn(row, "hall_id");
    name = F::textColumn(row, "name");
    x = F::doubleColumn(row, "x");
    y = F::doubleColumn(row, "y");
    width = F::doubleColumn(row, "width");
    height = F::doubleColumn(row, "height");
    shape = F::textColumn(row, "shape");
    max_guests = F::intColumn(row, "max_guests");
}
