#pragma once

#include "SqlMigration.h"

// A paid-twice notice follows its order's payments: what is due back on
// each side, and what the cashier has acknowledged of it, so that a further
// receipt of the order found paid twice is told, once, with what is newly due.
class PaidTwiceDueMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
