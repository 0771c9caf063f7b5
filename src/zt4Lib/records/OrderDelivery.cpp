#include "OrderDelivery.h"

#include "RecordFieldRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void OrderDelivery::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    id = F::intColumn(row, "id");
    uuid = F::textColumn(row, "uuid");
    order_uuid = F::textColumn(row, "order_uuid");
    arrivement_date = F::uint64Column(row, "arrivement_date");
    additional_phone_numbers = F::textColumn(row, "additional_phone_numbers");
    client_name = F::textColumn(row, "client_name");
    phone_number = F::textColumn(row, "phone_number");
    pickup_code = F::textColumn(row, "pickup_code");
    real_phone_number = F::textColumn(row, "real_phone_number");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
}
