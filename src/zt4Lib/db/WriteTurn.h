#pragma once

struct sqlite3;

// Whose turn it is to write the point database. SQLite lets one connection
// write at a time, and one that finds the lock taken looks again later: its
// own wait sleeps up to 100 ms between looks, so a write held 40 ms could
// keep the next one waiting 100 ms. Here a waiting connection looks every
// half millisecond, so it takes the lock as it is let go.
//
// A received message or answer holds the lock for its whole write, seconds
// for a large one. The terminal's own writes go first: while the received
// road holds the lock (ReceivedRoad), a writer of this terminal that waits
// for it is seen (ownWriterWaits()), and the received road lets go, rolling
// its write back whole, and writes it again after them. A message that has
// let go often enough keeps the lock, and the writers then wait their turn
// behind it instead of failing at the timeout.
class WriteTurn
{
public:
    // A connection's wait for a taken lock: looks every half millisecond, up
    // to timeoutMs in all, as long as the driver's own wait; behind the
    // received road, up to kBehindReceivedMs. Only a connection to the point
    // database (`point`) is a writer the received road gives way to.
    static void install(sqlite3 *db, int timeoutMs = kTimeoutMs, bool point = true);

    static constexpr int kTimeoutMs = 5000;
    static constexpr int kBehindReceivedMs = 30000;

    // The calling thread writes received rows while it lives: its own waits
    // for the lock are not the terminal's writers waiting.
    class ReceivedRoad
    {
    public:
        ReceivedRoad();
        ~ReceivedRoad();
        ReceivedRoad(const ReceivedRoad &) = delete;
        ReceivedRoad &operator=(const ReceivedRoad &) = delete;

        // The road holds the write lock from now until it ends (its own
        // transaction, not a caller's).
        void holdsLock();

    private:
        bool m_outer = false;
        bool m_holds = false;
    };

    // Called by a lock of the terminal's own (a flow's key) while the calling
    // thread waits for it. On the received road holding the write lock, a
    // writer that waits may hold that lock itself and wait for the write
    // lock: the road lets go (throws LetGo) rather than wait for each other.
    static void waitingForOwnLock();
    // Whether the calling thread is the received road holding the write lock.
    static bool receivedRoadHoldsLock();

    // Thrown on the received road when it lets the lock go to a waiting writer.
    struct LetGo
    {
    };

    // Whether a writer of this terminal, not on the received road, waits for the lock now.
    static bool ownWriterWaits();
    // After the received road let the lock go: until the writers that waited have it
    // (a second at most), so that the road's next try takes its turn behind them.
    static void letWaitingWritersIn();
};
