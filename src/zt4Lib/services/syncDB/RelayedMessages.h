#pragma once

#include "core/Futures.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// The proven change messages of the point's other terminals that this terminal heard, passed on to
// the back office whole, with their seals, as their senders' word (table `relayed_message`): a sale
// reaches the back office through whoever heard it, even when the terminal that made it is never
// seen again. The back office checks each seal with the key bound to its sender and stores the rows
// as that sender's own exchange; a message heard again, or carried by several peers, is kept and
// taken once (keyed by its seal). A message is carried until an exchange that carried it was
// answered, then marked taken and never carried again; it is kept a while longer for its sender's
// catch-up: a terminal put back on a copy with the office away has its own messages back from here.
namespace RelayedMessages {

// The member of the exchange's request that carries them, beside the tables: an office that does not
// know it ignores it. Each entry: {"message": the message's text as heard, "heard_at": ms since the epoch}.
inline const QString member = QStringLiteral("relayed");

// What the table keeps.
struct Bounds
{
    // A taken message is kept this long: a copy put back within a few days (a weekend's closed office
    // included) has what it said since from its peers; an older copy takes the rest from the office,
    // which holds it.
    qint64 takenForMs = 3 * 24 * 3600 * 1000LL;
    // And the taken ones at most this many bytes, the latest taken kept: they only spare a restored
    // terminal its wait for the office.
    qint64 takenBytes = 64 * 1024 * 1024;
    // The untaken ones, while the office is away, at most this many bytes (weeks of a busy point's
    // messages): past it the sender that holds the most loses its oldest, logged; those had the
    // longest to reach the office by their sender or another peer.
    qint64 untakenBytes = 256 * 1024 * 1024;
};

// Kept on the pool, the whole message or nothing of it, then the table bounded; a failure is logged
// and never reaches the cashier's work (the message's rows are written on their own road).
// `payload`: the message as heard, its seal in it. `passOn`: false for a message with nothing for the
// back office (no rows), kept for its sender's catch-up alone: taken from the start.
VoidFuture keep(const QString &sender, const QByteArray &payload, bool passOn = true);

struct Carried
{
    // The entries of the request's member, in the order heard.
    QJsonArray entries;
    // Their seals, to mark taken once the answer came.
    QStringList seals;
    // More wait than the bound let in.
    bool more = false;
};
// On the calling thread's connection: the oldest untaken messages, up to `bound` bytes of them (one
// at least). A failed read carries none (logged).
Carried unsent(qsizetype bound);
// On the calling thread's connection: the back office took them.
void taken(const QStringList &seals);

// On the calling thread's connection: the messages kept of `sender` (a sender id), taken or not, as
// heard, in the order it sealed them; the latest of them up to `bound` bytes. A failed read gives none (logged).
QList<QByteArray> of(const QString &sender, qint64 bound);

// On the calling thread's connection: the table within the bounds at `now` (ms since the epoch).
// Untaken messages dropped past their bound are logged.
void bound(const Bounds &bounds, qint64 now);

} // namespace RelayedMessages
