#include "OrderNumberFacts.h"

#include "db/AsyncSQLQuery.h"

#include <QSqlQuery>

namespace OrderNumberFacts {

void madeHere(const QString &orderUuid)
{
    AsyncSQLQuery::execHere(QStringLiteral("INSERT INTO order_number_fact (order_uuid, made_here) VALUES (?, 1) "
                                           "ON CONFLICT (order_uuid) DO UPDATE SET made_here = 1"),
                            {orderUuid});
}

bool printedHere(const QString &orderUuid, qint64 now)
{
    AsyncSQLQuery::execHere(
        QStringLiteral("INSERT INTO order_number_fact (order_uuid, printed_number, printed_at) "
                       "SELECT uuid, number, ? FROM `order` WHERE uuid = ? AND number IS NOT NULL "
                       "ON CONFLICT (order_uuid) DO UPDATE SET "
                       "printed_number = COALESCE(printed_number, excluded.printed_number), "
                       "printed_at = COALESCE(printed_at, excluded.printed_at)"),
        {now, orderUuid});
    const QSqlQuery marked = AsyncSQLQuery::execHere(
        QStringLiteral("UPDATE `order` SET printed_number = (SELECT f.printed_number FROM order_number_fact f "
                       "WHERE f.order_uuid = `order`.uuid) WHERE uuid = ? AND printed_number IS NULL"),
        {orderUuid});
    return marked.numRowsAffected() > 0;
}

void told(const QString &orderUuid, qint64 now)
{
    AsyncSQLQuery::execHere(QStringLiteral("INSERT INTO order_number_fact (order_uuid, told_at) VALUES (?, ?) "
                                           "ON CONFLICT (order_uuid) DO UPDATE SET told_at = excluded.told_at"),
                            {orderUuid, now});
}

void toMoveElsewhere(const QString &orderUuid, int number)
{
    AsyncSQLQuery::execHere(QStringLiteral("INSERT INTO order_number_fact (order_uuid, shared_number) VALUES (?, ?) "
                                           "ON CONFLICT (order_uuid) DO UPDATE SET "
                                           "shared_number = COALESCE(shared_number, excluded.shared_number)"),
                            {orderUuid, number});
}

void gaveWayTold(const QString &orderUuid, qint64 now)
{
    AsyncSQLQuery::execHere(QStringLiteral("UPDATE order_number_fact SET gave_way_told_at = ? WHERE order_uuid = ?"),
                            {now, orderUuid});
}

} // namespace OrderNumberFacts
