#pragma once

#include "SqlMigration.h"

// The notices of bills paid on two terminals, one per order: kept until the
// cashier acknowledges it, so that a terminal killed or restarted before its
// cashier read one still shows it.
class PaidTwiceNoticeMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
