#pragma once

#include "env/configs/BuiltInSettings.h"

#include <QString>

// The marking operator's production and sandbox base addresses ("https://"
// and a host, no trailing slash) are settings of the deployment; an
// environment variable of the same name (ZT4_MARKING_PRODUCTION_URL,
// ZT4_MARKING_SANDBOX_URL) points one run elsewhere, as the demo does at its
// stand-in.
namespace MarkirovkaOnlineAddresses {

inline const QString productionKey = QStringLiteral("marking/production_url");
inline const QString sandboxKey = QStringLiteral("marking/sandbox_url");

inline QString address(const QString &key, const char *variable)
{
    const QString override = qEnvironmentVariable(variable);
    return override.isEmpty() ? BuiltInSettings::value(key, QString()) : override;
}

inline QString production()
{
    return address(productionKey, "ZT4_MARKING_PRODUCTION_URL");
}

inline QString sandbox()
{
    return address(sandboxKey, "ZT4_MARKING_SANDBOX_URL");
}

} // namespace MarkirovkaOnlineAddresses
