#pragma once

#include "records/Order.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// Orders as the tests of the records, the repository and the benchmark need them.
namespace OrderFixtures {

// An order with every property given, built as a flow builds a new one.
inline Order makeOrder(int n, const QString &comment = QString())
{
    Order order;
    order.set_uuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    order.set_created_at(1700000000 + n);
    order.set_updated_at(1700000100 + n);
    order.set_id(n);
    order.set_table_id(n % 40 + 1);
    order.set_shift_uuid(QStringLiteral("5e1f0000-0000-4000-8000-000000000001"));
    order.set_client_uuid(n % 3 == 0 ? QString() : QStringLiteral("c1000000-0000-4000-8000-%1").arg(n % 97, 12, 10, QLatin1Char('0')));
    order.set_number(n % 500 + 1);
    order.set_closed_at(n % 2 == 0 ? 0 : 1700000200 + n);
    order.set_created_by(7);
    order.set_comment(comment.isNull() ? QStringLiteral("Стол у окна %1").arg(n) : comment);
    order.set_number_guests(n % 6 + 1);
    order.set_is_paid(n % 2 == 1);
    order.set_is_closed(n % 2 == 1);
    order.set_is_delivery(n % 5 == 0);
    order.set_status(QStringLiteral("created"));
    order.set_source(QStringLiteral("local"));
    order.set_source_type(QStringLiteral("self"));
    return order;
}

// Reads the stored row of one uuid into a fresh record (invalid when absent).
inline Order readOrder(const QSqlDatabase &db, const QString &uuid)
{
    Order order;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT * FROM `order` WHERE uuid = ?"));
    query.addBindValue(uuid);
    if (query.exec() && query.next())
        order.fromRow(query);
    return order;
}

} // namespace OrderFixtures
