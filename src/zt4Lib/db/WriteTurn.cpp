#include "WriteTurn.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLookEvery = std::chrono::microseconds(500);

std::mutex g_mutex;
std::condition_variable g_turnTaken;
// Changed under the mutex, read without it between a background writer's rows.
std::atomic<int> g_waiting = 0;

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

WriteTurn::Waiting::Waiting()
{
    const std::lock_guard lock(g_mutex);
    ++g_waiting;
}

WriteTurn::Waiting::~Waiting()
{
    {
        const std::lock_guard lock(g_mutex);
        --g_waiting;
    }
    g_turnTaken.notify_all();
}

bool WriteTurn::othersWaiting()
{
    return g_waiting.load() > 0;
}

void WriteTurn::giveWay(int maxMs)
{
    std::unique_lock lock(g_mutex);
    g_turnTaken.wait_for(lock, std::chrono::milliseconds(maxMs), [] { return g_waiting.load() == 0; });
}
