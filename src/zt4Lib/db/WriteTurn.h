#pragma once

struct sqlite3;

// Whose turn it is to write the point database. SQLite lets one connection
// write at a time, and one that finds the lock taken looks again later: its
// own wait sleeps up to 100 ms between looks, so a write held 40 ms could
// keep the next one waiting 100 ms. Here a waiting connection looks every
// half millisecond, so it takes the lock as it is let go.
class WriteTurn
{
public:
    // A connection's wait for a taken lock: looks every half millisecond, up
    // to timeoutMs in all, as long as the driver's own wait.
    static void install(sqlite3 *db, int timeoutMs = kTimeoutMs);

    static constexpr int kTimeoutMs = 5000;
};
