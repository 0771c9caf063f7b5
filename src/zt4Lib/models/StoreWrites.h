#pragma once

#include "core/Futures.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "records/SyncEntity.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// What the write-through stores share: a write is announced with the store's
// modelReset() only once it has succeeded, on the thread that finished it (a
// pool caller gets the signal before insert returns; inside its transaction,
// once that commits, and never for a rollback: a screen that reloads then
// finds the rows), and a failure is logged and handed on to the caller.
namespace StoreWrites {

// The records of a list as the entity repository takes them; it only reads
// them, before it returns.
template <typename Record>
QList<SyncEntity *> pointers(const QList<Record> &records)
{
    QList<SyncEntity *> list;
    list.reserve(records.size());
    for (const Record &record : records)
        list.append(const_cast<Record *>(&record));
    return list;
}

template <typename Record>
QList<SyncEntity *> pointers(const QList<Record *> &records)
{
    return QList<SyncEntity *>(records.cbegin(), records.cend());
}

// The write, logged and handed on when it fails.
inline VoidFuture logged(VoidFuture write, const QByteArray &file, int line)
{
    return AsyncSQLQuery::logAndPass(std::move(write), file, "insert", line);
}

// The write, then the store's modelReset() when it has succeeded and is committed.
template <typename Store>
VoidFuture announced(Store *store, VoidFuture write, const QByteArray &file, int line)
{
    return logged(write.then([store] { SqlTransaction::afterCommit([store] { Q_EMIT store->modelReset(); }); }),
                  file, line);
}

// The same, with the keys of what was written announced by the store's keyed signal
// just before its modelReset(), from the same thread: a follower that reads only those
// rows pairs the two, and one that does not follow the keys reloads as before.
template <typename Store>
VoidFuture announced(Store *store, VoidFuture write, void (Store::*keyed)(const QStringList &), QStringList keys,
                     const QByteArray &file, int line)
{
    return logged(write.then([store, keyed, keys] {
                      SqlTransaction::afterCommit([store, keyed, keys] {
                          Q_EMIT(store->*keyed)(keys);
                          Q_EMIT store->modelReset();
                      });
                  }),
                  file, line);
}

} // namespace StoreWrites
