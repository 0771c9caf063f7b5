#include "LegalEntity.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void LegalEntity::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    parent_id = F::intColumn(row, "parent_id");
    type = F::textColumn(row, "type");
    taxation = F::textColumn(row, "taxation");
    name = F::textColumn(row, "name");
    reverse_name = F::textColumn(row, "reverse_name");
    inn = F::textColumn(row, "inn");
    kpp = F::textColumn(row, "kpp");
    legal_address = F::textColumn(row, "legal_address");
    post_address = F::textColumn(row, "post_address");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}
