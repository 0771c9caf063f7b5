#include "DocsInBoxConfig.h"

#include "ConfigReader.h"

namespace {
const QString kUrl = QStringLiteral("url");
const QString kToken = QStringLiteral("token");
const QString kTestMode = QStringLiteral("test_mode");
const QString kEgais = QStringLiteral("is_egais_enabled");
const QString kMarking = QStringLiteral("is_marking_enabled");
} // namespace

DocsInBoxConfig::DocsInBoxConfig(const QJsonObject &json)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // A key that is no 32-bit decimal gives 0; a later key naming the same id wins.
        instances.insert(it.key().toInt(nullptr, 10),
                         InstanceConfig(ConfigReader::readString(entry, kUrl), ConfigReader::readString(entry, kToken),
                                        ConfigReader::readBool(entry, kTestMode, false),
                                        ConfigReader::readBool(entry, kEgais, false),
                                        ConfigReader::readBool(entry, kMarking, false)));
    }
}

QString DocsInBoxConfig::name() const
{
    return QStringLiteral("docsinbox-config");
}

QJsonObject DocsInBoxConfig::toJSON() const
{
    QJsonObject json;
    for (auto it = instances.cbegin(); it != instances.cend(); ++it) {
        json.insert(QString::number(it.key()), QJsonObject{
                                                   {kUrl, it->url},
                                                   {kToken, it->token},
                                                   {kTestMode, it->test_mode},
                                                   {kEgais, it->is_egais_enabled},
                                                   {kMarking, it->is_marking_enabled},
                                               });
    }
    return json;
}

QStringList DocsInBoxConfig::secretKeys() const
{
    return {kToken};
}

bool DocsInBoxConfig::isEnabledMarking(int legalEntityId) const
{
    const auto it = instances.constFind(legalEntityId);
    return it != instances.cend() && it->is_marking_enabled;
}

bool DocsInBoxConfig::isEnabledMarking() const
{
    for (const InstanceConfig &instance : instances) {
        if (instance.is_marking_enabled)
            return true;
    }
    return false;
}
