#include "TapKegRow.h"

#include "records/RecordFieldRules.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void TapKegRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    uuid = F::textColumn(row, "uuid");
    tap_id = F::textColumn(row, "tap_id");
    tap_name = F::textColumn(row, "tap_name");
    quantity = F::doubleColumn(row, "quantity");
    used_quantity = F::doubleColumn(row, "used_quantity");
    // Stored as Base64; the code itself may hold a group separator.
    markcode = QString::fromUtf8(QByteArray::fromBase64(F::textColumn(row, "markcode").toLatin1()));
    rr_status = F::textColumn(row, "rr_status");
    rr_description = F::textColumn(row, "rr_description");
    expired_min_date = F::int64Column(row, "expired_min_date");
    price = F::intColumn(row, "price");
    menu_name = F::textColumn(row, "menu_name");
    menu_description = F::textColumn(row, "menu_description");
}
