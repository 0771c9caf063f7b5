#include "TapRow.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void TapRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::textColumn(row, "id");
    name = F::textColumn(row, "name");
}
