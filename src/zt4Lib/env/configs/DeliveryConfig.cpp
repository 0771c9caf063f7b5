#include "DeliveryConfig.h"

#include "ConfigReader.h"

DeliveryConfig::DeliveryConfig(const QJsonArray &json)
{
    for (const QJsonValue &element : json) {
        // A non-object element reads as an empty one.
        const QJsonObject object = element.toObject();
        InstanceConfig instance;
        instance.source = ConfigReader::readString(object, QStringLiteral("source"));
        instance.is_active = ConfigReader::readBool(object, QStringLiteral("is_active"), false);
        instance.image = ConfigReader::readString(object, QStringLiteral("image"));
        instance.title = ConfigReader::readString(object, QStringLiteral("title"));
        instances.insert(instance.source, instance);
        enabled = enabled || instance.is_active;
    }
}

QString DeliveryConfig::name() const
{
    return QStringLiteral("delivery-config");
}

QJsonObject DeliveryConfig::toJSON() const
{
    QJsonObject json;
    for (auto it = instances.cbegin(); it != instances.cend(); ++it) {
        json.insert(it.key(),
                    QJsonObject{
                        {QStringLiteral("title"), it->title},
                        {QStringLiteral("source"), it->source},
                        {QStringLiteral("image"), it->image},
                        {QStringLiteral("is_active"), it->is_active},
                    });
    }
    return json;
}

bool envEqual(const DeliveryConfig &a, const DeliveryConfig &b)
{
    return a.enabled == b.enabled && static_cast<const IConfig &>(a) == static_cast<const IConfig &>(b);
}
