#include "WriteTurn.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLookEvery = std::chrono::microseconds(500);

// Where the present wait of this thread's connection began.
thread_local Clock::time_point t_waitBegan;

int lookAgain(void *timeoutMs, int count)
{
    const Clock::time_point now = Clock::now();
    if (count == 0)
        t_waitBegan = now;
    else if (now - t_waitBegan >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeoutMs)))
        return 0;
    std::this_thread::sleep_for(kLookEvery);
    return 1;
}

} // namespace

void WriteTurn::install(sqlite3 *db, int timeoutMs)
{
    if (db)
        sqlite3_busy_handler(db, lookAgain, reinterpret_cast<void *>(std::intptr_t(timeoutMs)));
}
