#pragma once

#include "SqlMigration.h"

// What this terminal itself knows of an order's number, never carried to or
// from another terminal: that the order was made here, and the number its
// pre-bill or kitchen ticket printed here carried. A printed number is kept
// against any later write of the order row.
class OrderNumberFactMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;

    // The triggers that hold a number printed here against any write of the order row.
    static QStringList printedNumberStays();
};
