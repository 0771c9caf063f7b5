#include "NotReturnReceipt.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void NotReturnReceipt::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    name = F::textColumn(row, "name");
    taxation = F::textColumn(row, "taxation");
    total = F::intColumn(row, "total_amount") + F::intColumn(row, "expense_bonus");
    checked = false;
}
