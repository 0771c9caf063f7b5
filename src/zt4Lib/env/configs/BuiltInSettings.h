#pragma once

#include <QString>

// Defaults that used to be compiled in (broker credentials, remote-support
// address and token, support phone). They are read from the application's
// QSettings, so an operator can change them without a rebuild; a key that is
// not set gives the same value the build always had.
class BuiltInSettings
{
public:
    static inline const QString mqttHostKey = QStringLiteral("mqtt/host");
    static inline const QString mqttLoginKey = QStringLiteral("mqtt/login");
    static inline const QString mqttPasswordKey = QStringLiteral("mqtt/password");
    static inline const QString remoteControlHostKey = QStringLiteral("remote-control/host");
    static inline const QString remoteControlTokenKey = QStringLiteral("remote-control/token");
    static inline const QString supportPhoneKey = QStringLiteral("common/support_phone");

    static QString mqttHost();
    static QString mqttLogin();
    static QString mqttPassword();
    static QString remoteControlHost();
    static QString remoteControlToken();
    static QString supportPhone();

    // The setting under key, or fallback when it is not set.
    static QString value(const QString &key, const QString &fallback);

    // An INI file to read instead of the application's native settings;
    // empty returns to the native ones.
    static void setFileName(const QString &fileName);
    static QString fileName();
};
