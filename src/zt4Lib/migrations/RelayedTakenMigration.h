#pragma once

#include "SqlMigration.h"

// A message passed on to the back office is kept a while after the office took it, marked taken
// (`taken_at`), for a terminal put back on a copy to have its own messages back from its peers with
// the office away; each message's size (`bytes`) bounds the table without reading the messages.
class RelayedTakenMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
