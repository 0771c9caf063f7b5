#pragma once

#include "SqlMigration.h"

// A keg row's used volume counts every pour its writer stamped up to the row's
// time, that second included: the pouring terminal stamps the keg and the pour
// with one time. A terminal that heard such a keg row before the pour, and
// counted on top of what the keg carried in only the pours made before its
// second, counted that pour twice (0,4 l for a 0,2 l pour). The kept volume
// now takes in the pours of its own second.
class KegSameSecondMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
