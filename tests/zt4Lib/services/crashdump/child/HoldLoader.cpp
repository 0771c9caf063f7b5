// Loaded by a crash test's child on a thread of its own: its constructor runs under the
// library loader's lock, says so on the descriptor named by ZT4_HOLD_LOADER_FD, and never
// returns, so the loader's lock stays held while the child's main thread crashes.
#include <cstdlib>
#include <unistd.h>

namespace {

__attribute__((constructor)) void holdTheLoader()
{
    const char *fd = std::getenv("ZT4_HOLD_LOADER_FD");
    if (!fd)
        return;
    const char held = 'h';
    if (::write(std::atoi(fd), &held, 1) != 1)
        return;
    for (;;)
        ::pause();
}

} // namespace
