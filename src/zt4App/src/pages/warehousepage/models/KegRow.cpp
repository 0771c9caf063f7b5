#include "KegRow.h"

#include "records/RecordFieldRules.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QSqlRecord>

using F = RecordFieldRules;

void KegRow::fromRow(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    uuid = F::textColumn(row, "uuid");
    menu_name = F::textColumn(row, "menu_name");
    quantity = F::doubleColumn(row, "quantity");
    used_quantity = F::doubleColumn(row, "used_quantity");
    residue = F::doubleColumn(row, "residue");
    tap_id = F::textColumn(row, "tap_id");
    // Stored as Base64; the code itself may hold a group separator.
    markcode = QString::fromUtf8(QByteArray::fromBase64(F::textColumn(row, "markcode").toLatin1()));
    opened_at = F::int64Column(row, "opened_at");
    expired_at = F::int64Column(row, "expired_at");
    rotted_at = F::int64Column(row, "rotted_at");
    created_at = F::int64Column(row, "created_at");
    updated_at = F::int64Column(row, "updated_at");
    deleted_at = F::int64Column(row, "deleted_at");
    tap_name = F::textColumn(row, "tap_name");
}
