#pragma once

#include "SqlMigration.h"

// A keg's used volume is what its live sales and spills add up to, counted by
// the database whenever a keg or one of its actions is written, whoever writes
// it: a flow here, another terminal or the back office. Writing the figure
// itself, each writer kept the last one and lost the pours of the others.
// A keg that has never had a sale or a spill keeps the figure it was given.
class KegVolumeMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;

    // The counting triggers this step creates, for a later step's way down.
    static QStringList triggers();
};
