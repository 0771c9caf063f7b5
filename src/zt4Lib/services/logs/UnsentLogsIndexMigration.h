#pragma once

#include "migrations/IMigration.h"

// A partial index of the records not yet uploaded: the upload reads them without
// walking every record the log has kept, which grows with the terminal's years.
class UnsentLogsIndexMigration : public IMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
