#include "KktPaymentObject.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void KktPaymentObject::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    system_code = F::intColumn(row, "system_code");
    system_name = F::textColumn(row, "system_name");
    name = F::textColumn(row, "name");
    created_at = F::uint64Column(row, "created_at");
    updated_at = F::uint64Column(row, "updated_at");
}
