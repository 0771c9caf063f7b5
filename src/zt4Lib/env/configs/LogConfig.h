#pragma once

#include "IConfig.h"

#include <QJsonObject>
#include <QString>

// Level and period of the log upload. Row key "log-config".
class LogConfig : public IConfig
{
public:
    LogConfig() = default;
    explicit LogConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;

    bool enabled = true;
    // Lowest level stored for upload (Logger::Level numbering).
    int push_lvl = 2;
    int period_push_ms = 30000;
    QString url;
};
