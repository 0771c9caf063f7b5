#include "BuiltInSettings.h"

#include <QMutex>
#include <QSettings>

namespace {
QMutex fileNameMutex;
QString settingsFileName;
} // namespace

QString BuiltInSettings::mqttHost()
{
    return value(mqttHostKey, QString());
}

QString BuiltInSettings::mqttLogin()
{
    return value(mqttLoginKey, QStringLiteral("admin"));
}

QString BuiltInSettings::mqttPassword()
{
    return value(mqttPasswordKey, QString());
}

QString BuiltInSettings::remoteControlHost()
{
    return value(remoteControlHostKey, QString());
}

QString BuiltInSettings::remoteControlToken()
{
    return value(remoteControlTokenKey, QString());
}

QString BuiltInSettings::supportPhone()
{
    return value(supportPhoneKey, QString());
}

QString BuiltInSettings::value(const QString &key, const QString &fallback)
{
    const QString file = fileName();
    // QSettings is reentrant: records are built on pool threads too, each
    // call uses its own instance.
    if (file.isEmpty())
        return QSettings().value(key, fallback).toString();
    return QSettings(file, QSettings::IniFormat).value(key, fallback).toString();
}

void BuiltInSettings::setFileName(const QString &fileName)
{
    QMutexLocker lock(&fileNameMutex);
    settingsFileName = fileName;
}

QString BuiltInSettings::fileName()
{
    QMutexLocker lock(&fileNameMutex);
    return settingsFileName;
}
