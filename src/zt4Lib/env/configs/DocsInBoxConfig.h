#pragma once

#include "IConfig.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

// The EGAIS and draught-beer marking integrator, per legal entity. Row key
// "docsinbox-config": an object keyed by legal entity id.
class DocsInBoxConfig : public IConfig
{
public:
    struct InstanceConfig
    {
        InstanceConfig() = default;
        InstanceConfig(const QString &url, const QString &token, bool test_mode, bool is_egais_enabled,
                       bool is_marking_enabled)
            : url(url), token(token), test_mode(test_mode), is_egais_enabled(is_egais_enabled),
              is_marking_enabled(is_marking_enabled)
        {
        }

        // Base URL of the integrator's API for the legal entity.
        QString url;
        // Sent as the "X-Dxbx-Api-Key" header.
        QString token;
        bool test_mode = false;
        bool is_egais_enabled = false;
        bool is_marking_enabled = false;
    };

    DocsInBoxConfig() = default;
    explicit DocsInBoxConfig(const QJsonObject &json);

    QString name() const override;
    // Every entry with its five fields; the two periods are fixed and left out.
    QJsonObject toJSON() const override;
    QStringList secretKeys() const override;

    // Marking through the integrator for the legal entity; false when it has no entry.
    bool isEnabledMarking(int legalEntityId) const;
    // Marking through the integrator for any legal entity.
    bool isEnabledMarking() const;

    QHash<int, InstanceConfig> instances;
    // Not carried by the row.
    int egaisReplayPeriodMs = 60000;
    int markingRefreshPeriodMs = 300000;
};
