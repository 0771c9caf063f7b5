#pragma once

#include "core/Futures.h"
#include "db/AsyncSQLQuery.h"
#include "records/SyncEntity.h"
#include "records/SyncEntityV2.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// The one generic writer of records. A record, or a list of records of one
// type, becomes an insert whose table, columns and bound values come from the
// records; the replace-on-conflict rule of each table's key makes it an
// upsert. A list is all-or-nothing, however long. Called on the GUI thread the write runs on
// the pool; elsewhere it has run when the call returns. A list of records
// (insertV2) is read into values where the write runs, a statement's worth at
// a time: the calling thread only shares the list.
class EntityRepo
{
public:
    // Values one statement binds in practice. The Qt driver looks every
    // placeholder up by position at each execution, which costs the square of
    // the statement's placeholders; a longer list runs as several executions
    // of one prepared statement inside one transaction.
    static constexpr int kValuesPerStatement = 128;

    EntityRepo() = default;

    static VoidFuture insert(const SyncEntity *record);
    static VoidFuture insert(const SyncEntityV2 *record);
    // The records are of one type: the table and columns are the first record's.
    static VoidFuture insert(const QList<SyncEntity *> &records);
    static VoidFuture insert(const QList<SyncEntityV2 *> &records);

    template <typename T>
    static VoidFuture insertV2(const T &record)
    {
        return insert(static_cast<const SyncEntityV2 *>(&record));
    }

    template <typename T>
    static VoidFuture insertV2(const QList<T> &records)
    {
        if (records.isEmpty())
            return QtFuture::makeReadyFuture();
        return AsyncSQLQuery::offGuiThread([records] { writeV2Here(pointersTo(records)); });
    }

    // Writes only what each record changed into its row, found by uuid: the
    // columns of its change-queue body (SyncEntityV2::changedColumns), so a
    // column it did not mark keeps what the row holds. A record whose row is
    // not there is written whole, as insertV2 writes it; a later record of a
    // key writes after an earlier one. A list is all-or-nothing. Called on the
    // GUI thread the write runs on the pool; elsewhere it has run when the call returns.
    template <typename T>
    static VoidFuture updateChangedV2(const QList<T> &records)
    {
        if (records.isEmpty())
            return QtFuture::makeReadyFuture();
        return AsyncSQLQuery::offGuiThread([records] { writeChangedHere(pointersTo(records)); });
    }

    // Deletes the row whose uuid is the record's.
    static VoidFuture remove(const SyncEntity *record);
    // Deletes the rows of the records' uuids; an empty list answers a cancelled future.
    static VoidFuture remove(const QList<SyncEntity *> &records);

private:
    template <typename T>
    static QList<const SyncEntityV2 *> pointersTo(const QList<T> &records)
    {
        QList<const SyncEntityV2 *> list;
        list.reserve(records.size());
        for (const T &record : records)
            list.append(&record);
        return list;
    }

    static VoidFuture writeRecords(const QList<const SyncEntity *> &records);
    static VoidFuture writeV2(const QList<const SyncEntityV2 *> &records);
    // Writes the records on the calling thread, off the GUI thread; raises the write's failure.
    static void writeV2Here(const QList<const SyncEntityV2 *> &records);
    static void writeChangedHere(const QList<const SyncEntityV2 *> &records);
    static VoidFuture write(const QString &table, const QStringList &columns, qsizetype rowCount,
                            const QVariantList &values);
};
