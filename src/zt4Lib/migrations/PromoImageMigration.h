#pragma once

#include "SqlMigration.h"

// The promotional images shown on the order screens. Their times are
// date-time texts, as the back office sends them.
class PromoImageMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
