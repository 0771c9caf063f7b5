#pragma once

#include "SqlMigration.h"

// The queue of changes published to the other terminals of the point.
class MqttSyncMigration : public SqlMigration
{
public:
    QString name() const override;
    bool up(const QSqlDatabase &db) override;
    bool down(const QSqlDatabase &db) override;
};
