#include "DiscountStep.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void DiscountStep::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    discount_id = F::intColumn(row, "discount_id");
    step = F::intColumn(row, "step");
    percent = F::intColumn(row, "percent");
    up_amount = F::intColumn(row, "up_amount");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
}
