#include "PaidHere.h"

#include "db/PreparedQueries.h"

bool PaidHere::receipt(const QString &receiptUuid, const QString &terminalUuid)
{
    bool paid = false;
    PreparedQueries::read(
        QStringLiteral(
            "SELECT 1 FROM receipt r WHERE r.uuid = ? AND (ifnull(r.is_paid, 0) <> 0 OR ifnull(r.is_fiscal, 0) <> 0) "
            "AND (EXISTS (SELECT 1 FROM receipt_payment p WHERE p.receipt_uuid = r.uuid AND ? <> '' "
            "AND p.terminal_uuid = ?) "
            "OR EXISTS (SELECT 1 FROM receipt_fiscal f WHERE f.receipt_uuid = r.uuid AND ? <> '' AND f.terminal_uuid = ?) "
            "OR EXISTS (SELECT 1 FROM sync s WHERE s.entity_uuid IN (SELECT uuid FROM receipt_payment WHERE "
            "receipt_uuid = r.uuid AND ifnull(terminal_uuid, '') = '' UNION ALL SELECT uuid FROM receipt_fiscal "
            "WHERE receipt_uuid = r.uuid AND ifnull(terminal_uuid, '') = '')))"),
        {receiptUuid, terminalUuid, terminalUuid, terminalUuid, terminalUuid}, [&paid](QSqlQuery &query) { paid = query.next(); });
    return paid;
}
