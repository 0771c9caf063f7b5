#pragma once

struct sqlite3;

// Whose turn it is to write the point database. SQLite lets one connection
// write at a time, and one that finds the lock taken looks again later: its
// own wait sleeps up to 100 ms between looks, so a write held 40 ms could
// keep the next one waiting 100 ms. Here a waiting connection looks every
// half millisecond, and background writers of long lists (the exchange's
// received rows) give the lock up between rows while a user's write waits
// for it, so a tap never waits behind a whole table.
class WriteTurn
{
public:
    // A connection's wait for a taken lock: looks every half millisecond, up
    // to timeoutMs in all, as long as the driver's own wait.
    static void install(sqlite3 *db, int timeoutMs = kTimeoutMs);

    // Held around taking the write lock by a write that goes before background
    // writes (a flow's transaction): they give way while it waits.
    class Waiting
    {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting &) = delete;
        Waiting &operator=(const Waiting &) = delete;
    };

    // Whether a write that goes first waits for the lock now.
    static bool othersWaiting();
    // For a background writer that has just let the lock go: returns once no
    // write that goes first waits any more (it has the lock then), or after
    // maxMs, so the background work is slowed, never stopped.
    static void giveWay(int maxMs = kGiveWayMs);

    static constexpr int kTimeoutMs = 5000;
    static constexpr int kGiveWayMs = 1000;
};
