#pragma once

#include "SqlMigration.h"

// An index for reading one record's queued changes, newest first, without
// scanning the whole change queue on every write.
class SyncLookupIndexMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
