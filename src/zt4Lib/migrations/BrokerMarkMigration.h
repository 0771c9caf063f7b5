#pragma once

#include "SqlMigration.h"

// The newest queued change of this terminal that left on the broker: what its peers may have
// missed is what was queued after it. Kept in the point database beside the queue, so that a
// terminal put back on a copy of its database resends from the copy's mark.
class BrokerMarkMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
