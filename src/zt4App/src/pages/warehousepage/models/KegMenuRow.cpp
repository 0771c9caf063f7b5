#include "KegMenuRow.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void KegMenuRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    name = F::textColumn(row, "name");
}
