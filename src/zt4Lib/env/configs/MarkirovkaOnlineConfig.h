#pragma once

#include "IConfig.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

// The online marking-code check, per legal entity. Row key
// "markcode-online-config": an object keyed by legal entity id.
class MarkirovkaOnlineConfig : public IConfig
{
public:
    struct InstanceConfig
    {
        bool isActive = false;
        // The operator's API key of the legal entity.
        QString xApiKey;
        // Kept as read; the check takes its test mode and time-out from the point record.
        bool isTest = false;
        int timeout = 1500;
    };

    MarkirovkaOnlineConfig() = default;
    explicit MarkirovkaOnlineConfig(const QJsonObject &json);

    QString name() const override;
    // Only what the check acts on ("enabled", "x-api-key"), so a change of
    // "is_test" or "timeout" alone is no change of the record.
    QJsonObject toJSON() const override;
    QStringList secretKeys() const override;

    // The entry of a legal entity; a default entry when it has none.
    InstanceConfig instance(int legalEntityId) const { return instances.value(legalEntityId); }

    QHash<int, InstanceConfig> instances;
    // True when any entry read is active.
    bool enabled = false;
};
