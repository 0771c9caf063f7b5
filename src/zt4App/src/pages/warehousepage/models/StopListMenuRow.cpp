#include "StopListMenuRow.h"

#include "records/ColumnLayout.h"

#include <QSqlQuery>

void StopListMenuRow::fromRow(const QSqlQuery &query)
{
    const NamedColumns row(query);
    readDish(row);
    name_category = row.value("name_category").toString();
    stopped_by = row.value("stopped_by").toInt();
    stopped_at = row.value("stopped_at").toLongLong();
    user_name = row.value("user_name").toString();
    is_check = false;
}
