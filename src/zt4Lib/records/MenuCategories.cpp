#include "MenuCategories.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void MenuCategories::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    parent_id = F::intColumn(row, "parent_id");
    name = F::textColumn(row, "name");
    image = F::textColumn(row, "image");
    icon = F::textColumn(row, "icon");
    icon_color = F::textColumn(row, "icon_color");
    background_color = F::textColumn(row, "background_color");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}
