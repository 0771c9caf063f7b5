#include "CrashPoint.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <csignal>

namespace CrashPoint {

namespace {

std::atomic<bool> g_diskFull{false};

// "place" or "place#n": the n-th time the place is reached (the first when not given).
struct Armed
{
    QString place;
    int at = 1;
    std::atomic<int> reached{0};

    explicit Armed(const char *variable)
    {
        const QString text = qEnvironmentVariable(variable);
        const qsizetype hash = text.lastIndexOf(QLatin1Char('#'));
        place = hash < 0 ? text : text.left(hash);
        at = hash < 0 ? 1 : std::max(1, text.mid(hash + 1).toInt());
    }

    bool reachedNow(const QString &name)
    {
        return !place.isEmpty() && name == place && ++reached == at;
    }
};

} // namespace

void hit(const QString &name)
{
    static Armed full(kDiskFullVariable);
    if (full.reachedNow(name))
        g_diskFull = true;
    static Armed armed(kVariable);
    if (!armed.reachedNow(name))
        return;
#ifdef SIGKILL
    std::raise(SIGKILL);
#endif
    std::abort();
}

bool diskFull()
{
    return g_diskFull;
}

} // namespace CrashPoint
