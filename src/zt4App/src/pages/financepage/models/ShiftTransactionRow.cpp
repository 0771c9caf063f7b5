#include "ShiftTransactionRow.h"

#include "records/RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void ShiftTransactionRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    shiftUuid = F::textColumn(row, "shift_uuid");
    type = F::textColumn(row, "type");
    categoryId = F::intColumn(row, "finance_category_id");
    isFiscal = F::boolColumn(row, "is_fiscal");
    legalEntityId = F::intColumn(row, "legal_entity_id");
    amount = F::intColumn(row, "amount");
    comment = F::textColumn(row, "comment");
    createdBy = F::intColumn(row, "created_by");
    createdAt = F::int64Column(row, "created_at");
    updatedAt = F::int64Column(row, "updated_at");
    deletedAt = F::int64Column(row, "deleted_at");
    firstName = F::textColumn(row, "user_firstname");
    lastName = F::textColumn(row, "user_lastname");
    categoryName = F::textColumn(row, "category_name");
    legalName = F::textColumn(row, "legal_entity_name");
}
