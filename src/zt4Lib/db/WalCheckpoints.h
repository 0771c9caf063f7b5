#pragma once

struct sqlite3;

// Where the write-ahead log of a database goes back into its file. SQLite does
// it by itself in the commit that grows the log past 1000 pages: that commit
// then writes some 4 MB and syncs the file twice, and a waiter's tap whose
// line it stores waits for all of it. Here a commit only asks, and one thread
// of its own does the checkpoint (passive, as SQLite's own) on a connection
// of its own, while the connections write on.
class WalCheckpoints
{
public:
    // The connection's commits ask for the checkpoint instead of doing it.
    static void install(sqlite3 *db);

    // While one is alive no checkpoint runs: made, it waits for the one on its way. Around the
    // close of a connection that may be the file's last, so that the close itself puts the log
    // into the file and removes it, as SQLite's last connection does; the requests of that
    // connection's file go.
    class Held
    {
    public:
        explicit Held(sqlite3 *closing = nullptr);
        ~Held();
        Held(const Held &) = delete;
        Held &operator=(const Held &) = delete;
    };

    // SQLite's own threshold.
    static constexpr int kPages = 1000;
};
