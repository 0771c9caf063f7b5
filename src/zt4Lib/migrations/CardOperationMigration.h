#pragma once

#include "SqlMigration.h"

// The journal of card operations: each purchase and refund is written before
// the request goes to the terminal and completed with its answer, so that a
// sale cut short can be finished without charging or refunding twice.
class CardOperationMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
