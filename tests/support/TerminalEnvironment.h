#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace TestSupport {

// The environment a terminal process started by a test runs in: a home of its own (data, settings,
// cache and runtime folders inside it), no window, and its message boxes on the standard error.
inline QProcessEnvironment terminalEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZT4_MESSAGES"), QStringLiteral("stderr"));
    return env;
}

} // namespace TestSupport
