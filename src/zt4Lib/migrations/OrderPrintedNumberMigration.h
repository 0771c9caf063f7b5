#pragma once

#include "SqlMigration.h"

// The number a pre-bill or kitchen ticket of the order carried, on whichever
// terminal it was printed, travels with the order row (`printed_number`): a
// guest holds it on paper, so every terminal keeps it against any later write
// of the row, a number or an empty mark of a sender that never heard of the
// print included. Of two printed numbers (printed apart) every terminal keeps
// the lower, so all hold the same. This terminal's knowledge outlives a row
// replaced whole by a flow: it is kept beside the order, as a number printed
// here is.
class OrderPrintedNumberMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
