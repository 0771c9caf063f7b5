#include "PaymentType.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void PaymentType::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    type = F::textColumn(row, "type");
    name = F::textColumn(row, "name");
    is_fiscal = F::boolColumn(row, "is_fiscal");
    // Overwritten like every field: a NULL reads false despite the default.
    is_active = F::boolColumn(row, "is_active");
    icon = F::textColumn(row, "icon");
    image = F::textColumn(row, "image");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}
