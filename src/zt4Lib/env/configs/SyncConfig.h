#pragma once

#include "IConfig.h"

#include <QJsonObject>
#include <QString>

// The periodic HTTP exchange with the back office. Row key "sync-config".
class SyncConfig : public IConfig
{
public:
    SyncConfig() = default;
    explicit SyncConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;

    bool enabled = true;
    int http_sync_ms = 30000;
    int rows_to_sent = 100;
};
