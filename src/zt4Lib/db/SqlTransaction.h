#pragma once

#include "core/Futures.h"
#include "db/AsyncSQLQuery.h"

#include <functional>
#include <memory>
#include <shared_mutex>

// Holds the rows one piece of work writes together: opened on the calling
// thread's own connection to the point database (a pool thread; from the GUI
// thread the writes would run elsewhere), made permanent by commit(), rolled
// back when it goes out of scope uncommitted (a failure, a crash). Store and
// change-queue writes issued on the same thread meanwhile run inside it, so a
// row and its queue row are stored together or not at all. Nested holds on
// one thread become savepoints of the outer one.
//
// Whatever tells others of the writes (the screens' reloads, the other
// terminals) waits for the outermost commit through afterCommit, and is
// dropped when the writes it follows are rolled back: nobody hears of a row
// that never was.
class SqlTransaction
{
public:
    SqlTransaction();
    ~SqlTransaction();

    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    // Makes the writes permanent; raises DBException when the database refuses.
    void commit();

    // Whether the calling thread holds a transaction opened here.
    static bool isOpen();

    // Runs done on the calling thread once its outermost transaction has
    // committed, or at once when it holds none. Dropped when the writes it
    // follows are rolled back.
    static void afterCommit(std::function<void()> done);
    // The same, with gate held shared from before the COMMIT until done has
    // run: whoever takes the gate alone sees the commit and done together or
    // neither. Outside a transaction, done runs at once under the gate.
    static void afterCommit(const std::shared_ptr<std::shared_mutex> &gate, std::function<void()> done);

    // Runs write (store writes and their queueing) as one transaction off
    // the GUI thread, at once on a pool thread; the answer finishes once it is
    // committed, or carries the failure that rolled it back.
    template <typename Write>
    static VoidFuture together(Write write)
    {
        return AsyncSQLQuery::offGuiThread([write = std::move(write)]() mutable {
            SqlTransaction transaction;
            write();
            transaction.commit();
        });
    }

private:
    int m_depth = 0;
    // The caller's waiting work that came before this hold: kept by its rollback.
    std::size_t m_mark = 0;
    bool m_open = false;
};
