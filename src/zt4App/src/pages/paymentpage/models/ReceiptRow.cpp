#include "ReceiptRow.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

void ReceiptRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    const auto value = [&](const char *column) {
        const int index = record.indexOf(QLatin1String(column));
        return index < 0 ? QVariant() : query.value(index);
    };
    uuid = value("uuid").toString();
    order_uuid = value("order_uuid").toString();
    is_paid = value("is_paid").toBool();
    name = value("name").toString();
    taxation = value("taxation").toString();
    total_receipt = value("total_receipt").toInt();
}
