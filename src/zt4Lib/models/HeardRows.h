#pragma once

#include "records/Sync.h"
#include "records/SyncEntityV2.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The point's documents (orders, receipts, their lines and options,
// payments, shifts) this terminal heard from another terminal and has not
// changed itself. Its first change of one goes out whole: the change carries
// every value its stored row holds besides the columns it changed, so the
// back office, which may hold nothing of the row yet (its maker's exchange
// comes later, and is older), never keeps a row made of changed columns
// alone. Rows this terminal made or changed before went out whole already.
// The mark stays after that first change: a row heard is never one made here
// (madeHere()), whole as its first change went.
//
// Pool work on the calling thread's connection.
namespace HeardRows {

// Whether rows of the table are marked when heard.
bool marks(const QString &table);
// Marks the rows of the table written from a peer's message, but those this terminal queued a change of.
void mark(const QString &table, const QStringList &uuids, qint64 now);
// Lays the stored row under the first change of each marked row among `rows` (its body, its
// text emptied so the body is written), where `blanks` gives a reader of its record; a row's
// later changes go with their changed columns.
void completeFirstChanges(QList<Sync> &rows, QList<QByteArray> &texts, const QList<SyncEntityV2::Blank> &blanks);
// An SQL condition on a row's uuid column (`column`): the row was not heard from another terminal
// before this terminal first changed it.
QString notHeard(const QString &column);
// Forgets the marks older than the time: a shift's documents are changed within days.
void forgetBefore(qint64 time);

} // namespace HeardRows
