#pragma once

#include <QFuture>
#include <QStringList>

class AppEnv;

namespace Kkt {

class Factory;

// The demonstration run: registers are simulated. Turns mock mode on and gives
// every legal entity that has no register a simulated ATOL one.
class DemoRegisters
{
public:
    static inline const QString switchName = QStringLiteral("--demo-registers");
    static inline const QString settingKey = QStringLiteral("kkt/demo_registers");

    // The command-line switch, or the setting set to true.
    static bool requested(const QStringList &arguments);

    // On the GUI thread, once the registry has read its list. Finishes when every
    // register is saved; a failed save is logged and the others go on. Legal
    // entities that come later (the first exchange brings them) get theirs as
    // the legal entity list reloads; none gets two.
    static QFuture<void> provide(Factory *factory, AppEnv *env);
};

} // namespace Kkt
