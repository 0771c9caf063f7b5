#pragma once

#include "SqlMigration.h"

// An index for reading the delivery details of one shift's orders without
// scanning the deliveries of the whole history of the point.
class DeliveryLookupIndexMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
