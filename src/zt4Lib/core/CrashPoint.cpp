#include "CrashPoint.h"

#include <QtGlobal>

#include <csignal>

namespace CrashPoint {

void hit(const QString &name)
{
    static const QString armed = qEnvironmentVariable(kVariable);
    if (armed.isEmpty() || armed != name)
        return;
#ifdef SIGKILL
    std::raise(SIGKILL);
#endif
    std::abort();
}

} // namespace CrashPoint
