#pragma once

#include "SqlMigration.h"

// The outbox of EGAIS operations sent through the integrator and the EGAIS state of receipt items.
class DxbxMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
