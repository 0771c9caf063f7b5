#pragma once

#include "IConfig.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

// The local marking modules on the point's network, per legal entity. Row
// key "markcode-offline-config": an object keyed by legal entity id.
class MarkirovkaOfflineConfig : public IConfig
{
public:
    struct InstanceConfig
    {
        bool isActive = false;
        bool useHttps = false;
        // Host name or address of the module.
        QString ip;
        int port = 5995;
        // Basic authentication of the module.
        QString login;
        QString password;
    };

    MarkirovkaOfflineConfig() = default;
    explicit MarkirovkaOfflineConfig(const QJsonObject &json);

    QString name() const override;
    QJsonObject toJSON() const override;
    QStringList secretKeys() const override;

    // The entry of a legal entity; a default entry when it has none.
    InstanceConfig instance(int legalEntityId) const { return instances.value(legalEntityId); }

    QHash<int, InstanceConfig> instances;
    // True when any entry read is active.
    bool enabled = false;
};
