#include "MarkirovkaOnlineConfig.h"

#include "ConfigReader.h"

namespace {
const QString kXApiKey = QStringLiteral("x-api-key");
} // namespace

MarkirovkaOnlineConfig::MarkirovkaOnlineConfig(const QJsonObject &json)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        // A key that is no 32-bit decimal gives 0; a later key naming the same id wins.
        const int id = it.key().toInt(nullptr, 10);
        const QJsonObject entry = it.value().toObject();
        InstanceConfig instance;
        instance.isActive = ConfigReader::readBool(entry, QStringLiteral("is_active"), false);
        instance.xApiKey = ConfigReader::readString(entry, kXApiKey);
        instance.isTest = ConfigReader::readBool(entry, QStringLiteral("is_test"), false);
        instance.timeout = ConfigReader::readInt(entry, QStringLiteral("timeout"), 0);
        instances.insert(id, instance);
        enabled = enabled || instance.isActive;
    }
}

QString MarkirovkaOnlineConfig::name() const
{
    return QStringLiteral("markcode-online-config");
}

QJsonObject MarkirovkaOnlineConfig::toJSON() const
{
    QJsonObject json;
    for (auto it = instances.cbegin(); it != instances.cend(); ++it) {
        json.insert(QString::number(it.key()), QJsonObject{
                                                   {QStringLiteral("enabled"), it->isActive},
                                                   {kXApiKey, it->xApiKey},
                                               });
    }
    return json;
}

QStringList MarkirovkaOnlineConfig::secretKeys() const
{
    return {kXApiKey};
}
