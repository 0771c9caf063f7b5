#include "ShiftFigures.h"

#include "db/AsyncSQLQuery.h"

#include <QVariant>

QString ShiftFigures::payments(const QString &shiftExpression, bool returnReceipts)
{
    return QStringLiteral("FROM receipt r JOIN receipt_payment p ON p.receipt_uuid = r.uuid AND p.deleted_at IS NULL "
                          "LEFT JOIN payment_type pt ON pt.id = p.payment_type_id "
                          "WHERE r.shift_uuid = %1 AND r.is_paid = 1 AND r.deleted_at IS NULL "
                          "AND IFNULL(r.type, '') %2 'return' ")
        .arg(shiftExpression, returnReceipts ? QStringLiteral("=") : QStringLiteral("<>"));
}

QString ShiftFigures::openOrder(const QString &alias)
{
    return QStringLiteral("%1.deleted_at IS NULL AND IFNULL(%1.is_paid, 0) = 0 AND IFNULL(%1.is_closed, 0) = 0")
        .arg(alias);
}

const QString &ShiftFigures::select()
{
    static const QString sql =
        QStringLiteral("WITH s(uuid) AS (SELECT ?) SELECT "
                       "(SELECT COUNT(*) FROM receipt r WHERE r.shift_uuid = s.uuid AND r.is_paid = 1 "
                       "AND r.deleted_at IS NULL) AS receipt_count, "
                       "(SELECT COUNT(*) FROM `order` o WHERE o.shift_uuid = s.uuid AND %1) AS open_orders, "
                       "(SELECT COALESCE(SUM(p.amount), 0) %2) AS income, "
                       "(SELECT COALESCE(SUM(p.amount), 0) %3) AS returns, "
                       "(SELECT COALESCE(SUM(t.amount), 0) FROM shift_transaction t WHERE t.shift_uuid = s.uuid "
                       "AND t.deleted_at IS NULL AND t.type = 'replenishment') AS deposits, "
                       "(SELECT COALESCE(SUM(t.amount), 0) FROM shift_transaction t WHERE t.shift_uuid = s.uuid "
                       "AND t.deleted_at IS NULL AND t.type = 'expense') AS withdrawals "
                       "FROM s")
            .arg(openOrder(QStringLiteral("o")), payments(QStringLiteral("s.uuid"), false),
                 payments(QStringLiteral("s.uuid"), true));
    return sql;
}

ShiftFigures ShiftFigures::fromRow(QSqlQuery &query)
{
    ShiftFigures figures;
    if (!query.next())
        return figures;
    figures.receiptCount = query.value(QStringLiteral("receipt_count")).toInt();
    figures.openOrders = query.value(QStringLiteral("open_orders")).toInt();
    figures.income = query.value(QStringLiteral("income")).toInt();
    figures.returns = query.value(QStringLiteral("returns")).toInt();
    figures.deposits = query.value(QStringLiteral("deposits")).toInt();
    figures.withdrawals = query.value(QStringLiteral("withdrawals")).toInt();
    return figures;
}

QFuture<ShiftFigures> ShiftFigures::read(const QString &shiftUuid)
{
    return AsyncSQLQuery::read(select(), {shiftUuid}, [](QSqlQuery &query) { return fromRow(query); });
}
