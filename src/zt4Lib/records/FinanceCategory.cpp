#include "FinanceCategory.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void FinanceCategory::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    parent_id = F::intColumn(row, "parent_id");
    name = F::textColumn(row, "name");
    is_active = F::boolColumn(row, "is_active");
    allow_replenishment = F::boolColumn(row, "allow_replenishment");
    allow_expense = F::boolColumn(row, "allow_expense");
    allow_transfer = F::boolColumn(row, "allow_transfer");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}
