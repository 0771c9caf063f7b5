#pragma once

#include "IConfig.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The delivery sources the order page offers as tabs. Row key
// "delivery-config"; unlike the other rows it holds a JSON array.
class DeliveryConfig : public IConfig
{
public:
    // One delivery source.
    struct InstanceConfig
    {
        QString title;
        QString image;
        QString source;
        bool is_active = false;

        bool operator==(const InstanceConfig &) const = default;
    };

    DeliveryConfig() = default;
    explicit DeliveryConfig(const QJsonArray &json);

    QString name() const override;
    QJsonObject toJSON() const override;

    // True when any element of the row was active.
    bool isEnabled() const { return enabled; }
    // The entry of a source; an absent source gives an empty entry.
    InstanceConfig instance(const QString &source) const { return instances.value(source); }

    // By source name; a later element with the same name replaces the earlier.
    QHash<QString, InstanceConfig> instances;
    // OR of is_active over every element read, replaced ones included.
    bool enabled = false;
};

// The any-source-active flag is not in toJSON(), yet the order page reads it:
// a row that changes only the flag must still replace the record.
bool envEqual(const DeliveryConfig &a, const DeliveryConfig &b);
