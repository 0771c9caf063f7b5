#pragma once

#include "queries/QueryAnswers.h"

#include <QFuture>
#include <QList>
#include <QString>

// Orders whose sale was cut short (a kill, a crash, a full disk) and waits to
// be paid again: an open order with a sale receipt that is not fiscal while
// its card charge stands, its fiscal document exists, a card operation or a
// register task waits for its answer, or a charge marked it paid.
namespace InterruptedSales {

// True for the order row aliased "o".
inline QString condition()
{
    return QStringLiteral(R"sql((IFNULL(o.is_closed, 0) = 0 AND EXISTS (
    SELECT 1 FROM receipt ir
    WHERE ir.order_uuid = o.uuid AND ir.deleted_at IS NULL AND ir.type = 'full' AND IFNULL(ir.is_fiscal, 0) = 0
      AND ((IFNULL(ir.is_paid, 0) = 1 AND IFNULL(ir.is_printed, 0) = 0)
        OR EXISTS (SELECT 1 FROM receipt_fiscal irf WHERE irf.receipt_uuid = ir.uuid)
        OR EXISTS (SELECT 1 FROM receipt_payment irp WHERE irp.receipt_uuid = ir.uuid AND irp.deleted_at IS NULL
                   AND IFNULL(irp.system_uuid, '') <> '')
        OR EXISTS (SELECT 1 FROM card_operation ico WHERE ico.receipt_uuid = ir.uuid AND ico.state = 'sent')
        OR EXISTS (SELECT 1 FROM fiscal_task ift WHERE ift.receipt_uuid = ir.uuid AND ift.state = 'sent')))))sql");
}

// The numbers of such orders, of one shift or, with an empty uuid, of every shift. Pool work.
inline QFuture<QList<QString>> orderNumbers(const QString &shiftUuid)
{
    return QueryAnswers::textColumn(
        QStringLiteral("SELECT o.number FROM `order` o WHERE o.deleted_at IS NULL AND (IFNULL(?, '') = '' OR o.shift_uuid = ?) "
                       "AND %1 "
                       "ORDER BY o.number")
            .arg(condition()),
        {shiftUuid, shiftUuid}, QStringLiteral("number"));
}

} // namespace InterruptedSales
