#include "WriteTurn.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLookEvery = std::chrono::microseconds(500);
// A writer whose last look is older than this has the lock or gave up; a loaded core may sleep
// a look's half millisecond far longer.
constexpr auto kStillWaiting = std::chrono::milliseconds(20);
constexpr auto kLetInAtMost = std::chrono::seconds(1);

// Where the present wait of this thread's connection began.
thread_local Clock::time_point t_waitBegan;
// Whether this thread writes received rows.
thread_local bool t_onReceivedRoad = false;

// How many received roads hold the lock (one at a time; a count keeps it simple to undo).
std::atomic<int> g_receivedHolds = 0;
// When a writer not on the received road last looked for the lock.
std::atomic<Clock::rep> g_ownLook = 0;

int lookAgain(void *timeoutMs, int count)
{
    const Clock::time_point now = Clock::now();
    if (!t_onReceivedRoad)
        g_ownLook.store(now.time_since_epoch().count(), std::memory_order_relaxed);
    if (count == 0) {
        t_waitBegan = now;
    } else if (now - t_waitBegan >= std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(timeoutMs))) {
        // Behind a received message the terminal's writer waits its turn.
        const bool behindReceived = !t_onReceivedRoad && g_receivedHolds.load() > 0;
        if (!behindReceived || now - t_waitBegan >= std::chrono::milliseconds(WriteTurn::kBehindReceivedMs))
            return 0;
    }
    std::this_thread::sleep_for(kLookEvery);
    return 1;
}

} // namespace

void WriteTurn::install(sqlite3 *db, int timeoutMs)
{
    if (db)
        sqlite3_busy_handler(db, lookAgain, reinterpret_cast<void *>(std::intptr_t(timeoutMs)));
}

WriteTurn::ReceivedRoad::ReceivedRoad()
    : m_outer(!t_onReceivedRoad)
{
    t_onReceivedRoad = true;
}

WriteTurn::ReceivedRoad::~ReceivedRoad()
{
    if (m_holds)
        --g_receivedHolds;
    if (m_outer)
        t_onReceivedRoad = false;
}

void WriteTurn::ReceivedRoad::holdsLock()
{
    if (m_holds)
        return;
    m_holds = true;
    ++g_receivedHolds;
}

bool WriteTurn::ownWriterWaits()
{
    const Clock::time_point last{Clock::duration(g_ownLook.load(std::memory_order_relaxed))};
    return Clock::now() - last < kStillWaiting;
}

void WriteTurn::letWaitingWritersIn()
{
    const Clock::time_point until = Clock::now() + kLetInAtMost;
    while (ownWriterWaits() && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
