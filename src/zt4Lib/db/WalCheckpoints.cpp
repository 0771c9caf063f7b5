#include "WalCheckpoints.h"

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

// Lives as long as the process: a commit on a thread still running at exit may still ask, and a
// checkpoint cut short by the exit is one SQLite recovers from.
class Checkpointer
{
public:
    void ask(const char *path)
    {
        {
            std::lock_guard lock(m_mutex);
            m_pending.insert(path);
            if (!m_started) {
                std::thread([this] { run(); }).detach();
                m_started = true;
            }
        }
        m_wake.notify_all();
    }

    // Taking a hold waits for a checkpoint on its way; a closing file's requests go with it.
    void hold(int change, const char *closing = nullptr)
    {
        {
            std::unique_lock lock(m_mutex);
            m_held += change;
            if (change > 0)
                m_wake.wait(lock, [this] { return !m_running; });
            if (closing)
                m_pending.erase(closing);
        }
        m_wake.notify_all();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_pending.empty() && m_held == 0; });
            const std::string path = *m_pending.begin();
            m_pending.erase(m_pending.begin());
            m_running = true;
            lock.unlock();
            checkpoint(path);
            lock.lock();
            m_running = false;
            m_wake.notify_all();
        }
    }

    // Never creates the file: one removed since it was asked for is left gone. A connection finds
    // the log at its first read only.
    static void checkpoint(const std::string &path)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close(db);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::set<std::string> m_pending;
    int m_held = 0;
    bool m_running = false;
    bool m_started = false;
};

Checkpointer &checkpointer()
{
    static Checkpointer *const instance = new Checkpointer;
    return *instance;
}

int committed(void *, sqlite3 *db, const char *name, int pages)
{
    if (pages >= WalCheckpoints::kPages) {
        const char *path = sqlite3_db_filename(db, name);
        if (path && *path)
            checkpointer().ask(path);
    }
    return SQLITE_OK;
}

} // namespace

void WalCheckpoints::install(sqlite3 *db)
{
    // Replaces SQLite's own checkpoint after a commit, which is a hook of the same kind.
    if (db)
        sqlite3_wal_hook(db, committed, nullptr);
}

WalCheckpoints::Held::Held(sqlite3 *closing)
{
    const char *path = closing ? sqlite3_db_filename(closing, "main") : nullptr;
    checkpointer().hold(1, path && *path ? path : nullptr);
}

WalCheckpoints::Held::~Held()
{
    checkpointer().hold(-1);
}
