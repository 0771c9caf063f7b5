#include "PersonalShiftRow.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void PersonalShiftRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    parentUuid = F::textColumn(row, "parent_uuid");
    type = F::textColumn(row, "type");
    number = F::intColumn(row, "number");
    userId = F::intColumn(row, "user_id");
    createdBy = F::intColumn(row, "created_by");
    createdAt = F::int64Column(row, "created_at");
    closedAt = F::int64Column(row, "closed_at");
    updatedAt = F::int64Column(row, "updated_at");
    firstname = F::textColumn(row, "firstname");
    lastname = F::textColumn(row, "lastname");
}
