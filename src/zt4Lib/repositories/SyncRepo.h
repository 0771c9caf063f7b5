#pragma once

#include "core/Futures.h"
#include "records/Sync.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>

// The statements of the two change-queue tables: `sync` (changes made on this
// terminal) and `mqtt_sync` (changes of the point's other terminals passed on
// to the back office). No state; every value is bound.
//
// A list is written whole or not at all, whatever its length: rows go in
// multi-row INSERTs of a bounded width inside one savepoint, so the engine's
// limit on bound values never splits a call. Rows come back in the order they
// were written (`id` for `sync`, the row number for `mqtt_sync`).
//
// The "Here" forms run at once on the calling thread's connection and throw a
// DBException; the others run through AsyncSQLQuery (on the pool from the GUI
// thread, at once elsewhere). The change queue (SyncModel) is the writer;
// readers that deliver the queue elsewhere use the reads.
class SyncRepo : public QObject
{
    Q_OBJECT
public:
    using Table = Sync::Table;

    // Writes the rows into `sync`; an empty list runs nothing.
    static VoidFuture insert(QList<Sync> rows);
    // Writes the rows into `mqtt_sync` (their id, author and time are not kept).
    static VoidFuture insertMqttSync(const QList<Sync> &rows);
    // Marks the rows of `sync` with these row uuids as sent; answers how many were unsent.
    static QFuture<int> synced(const QStringList &uuids);
    static QFuture<int> mqttSynced(const QStringList &uuids);

    // At most `limit` unsent rows, oldest first; a negative limit reads all.
    static QFuture<QList<Sync>> unsynced(int limit);
    static QFuture<QList<Sync>> unsyncedMqtt(int limit);

    static void insertHere(Table table, const QList<Sync> &rows);
    // The same with each row's body already written as compact JSON text
    // (Sync::bodyJson), an empty text where it is not.
    static void insertHere(Table table, const QList<Sync> &rows, const QList<QByteArray> &bodies);
    static int markSyncedHere(Table table, const QStringList &uuids);
    static QList<Sync> unsyncedHere(Table table, int limit);
    // Unsent rows of both tables.
    static int countUnsyncedHere();

    // Rows per INSERT and uuids per UPDATE: well under the engine's smallest
    // limit on bound values (999).
    static constexpr int rowsPerInsert = 100;
    static constexpr int uuidsPerMark = 500;
};
