#pragma once

#include "SqlMigration.h"

// Delivery details of orders and the source of an order.
class OrderDeliveryMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
