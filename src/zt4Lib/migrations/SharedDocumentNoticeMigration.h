#pragma once

#include "SqlMigration.h"

// The cashier's acknowledgement of a register document found held by two
// receipts: a receipt of this terminal bound to it on the cashier's word, and
// another receipt's record of it that arrived after.
class SharedDocumentNoticeMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
