#include "MarkirovkaOfflineConfig.h"

#include "ConfigReader.h"

namespace {
const QString kIsActive = QStringLiteral("is_active");
const QString kUseHttps = QStringLiteral("use_https");
const QString kIp = QStringLiteral("ip");
const QString kPort = QStringLiteral("port");
const QString kLogin = QStringLiteral("login");
const QString kPassword = QStringLiteral("password");

// The back office sends the port as decimal text; anything else gives 0.
int readPort(const QJsonObject &entry)
{
    const QJsonValue value = entry.value(kPort);
    return value.isString() ? value.toString().toInt(nullptr, 10) : 0;
}
} // namespace

MarkirovkaOfflineConfig::MarkirovkaOfflineConfig(const QJsonObject &json)
{
    for (auto it = json.begin(); it != json.end(); ++it) {
        // A key that is no 32-bit decimal gives 0; a later key naming the same id wins.
        const int id = it.key().toInt(nullptr, 10);
        const QJsonObject entry = it.value().toObject();
        InstanceConfig instance;
        instance.isActive = ConfigReader::readBool(entry, kIsActive, false);
        instance.useHttps = ConfigReader::readBool(entry, kUseHttps, false);
        instance.ip = ConfigReader::readString(entry, kIp);
        instance.port = readPort(entry);
        instance.login = ConfigReader::readString(entry, kLogin);
        instance.password = ConfigReader::readString(entry, kPassword);
        instances.insert(id, instance);
        enabled = enabled || instance.isActive;
    }
}

QString MarkirovkaOfflineConfig::name() const
{
    return QStringLiteral("markcode-offline-config");
}

QJsonObject MarkirovkaOfflineConfig::toJSON() const
{
    QJsonObject json;
    for (auto it = instances.cbegin(); it != instances.cend(); ++it) {
        json.insert(QString::number(it.key()), QJsonObject{
                                                   {kIsActive, it->isActive},
                                                   {kUseHttps, it->useHttps},
                                                   {kIp, it->ip},
                                                   {kPort, it->port},
                                                   {kLogin, it->login},
                                                   {kPassword, it->password},
                                               });
    }
    return json;
}

QStringList MarkirovkaOfflineConfig::secretKeys() const
{
    return {kLogin, kPassword};
}
