#include "WriteTurn.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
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
// Whether this thread writes received rows, and whether it holds the write lock for them.
thread_local bool t_onReceivedRoad = false;
thread_local bool t_roadHoldsLock = false;

// How many received roads hold the lock (one at a time; a count keeps it simple to undo).
std::atomic<int> g_receivedHolds = 0;
// When a writer not on the received road last looked for the lock.
std::atomic<Clock::rep> g_ownLook = 0;

// A connection's wait: its bound, and whether it waits for the point database's lock.
struct Wait
{
    int timeoutMs;
    bool point;
};

int lookAgain(void *context, int count)
{
    const Wait *wait = static_cast<const Wait *>(context);
    const Clock::time_point now = Clock::now();
    if (wait->point && !t_onReceivedRoad)
        g_ownLook.store(now.time_since_epoch().count(), std::memory_order_relaxed);
    if (count == 0) {
        t_waitBegan = now;
    } else if (now - t_waitBegan >= std::chrono::milliseconds(wait->timeoutMs)) {
        // Behind a received message a writer waits its turn (a received one too: it is not let in sooner).
        const bool behindReceived = wait->point && g_receivedHolds.load() > 0;
        if (!behindReceived || now - t_waitBegan >= std::chrono::milliseconds(WriteTurn::kBehindReceivedMs))
            return 0;
    }
    std::this_thread::sleep_for(kLookEvery);
    return 1;
}

// The waits in use: a handful of bounds, each kept for the life of the process.
const Wait *waitOf(int timeoutMs, bool point)
{
    static std::mutex lock;
    static std::list<Wait> waits;
    const std::lock_guard<std::mutex> held(lock);
    for (const Wait &wait : waits) {
        if (wait.timeoutMs == timeoutMs && wait.point == point)
            return &wait;
    }
    return &waits.emplace_back(Wait{timeoutMs, point});
}

} // namespace

void WriteTurn::install(sqlite3 *db, int timeoutMs, bool point)
{
    if (db)
        sqlite3_busy_handler(db, lookAgain, const_cast<Wait *>(waitOf(timeoutMs, point)));
}

WriteTurn::ReceivedRoad::ReceivedRoad()
    : m_outer(!t_onReceivedRoad)
{
    t_onReceivedRoad = true;
}

WriteTurn::ReceivedRoad::~ReceivedRoad()
{
    if (m_holds) {
        --g_receivedHolds;
        t_roadHoldsLock = false;
    }
    if (m_outer)
        t_onReceivedRoad = false;
}

void WriteTurn::ReceivedRoad::holdsLock()
{
    if (m_holds)
        return;
    m_holds = true;
    t_roadHoldsLock = true;
    ++g_receivedHolds;
}

bool WriteTurn::receivedRoadHoldsLock()
{
    return t_roadHoldsLock;
}

void WriteTurn::waitingForOwnLock()
{
    if (t_roadHoldsLock && ownWriterWaits())
        throw LetGo();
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
