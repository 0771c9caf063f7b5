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
// taken once (keyed by its seal). A message stays until an exchange that carried it was answered.
namespace RelayedMessages {

// The member of the exchange's request that carries them, beside the tables: an office that does not
// know it ignores it. Each entry: {"message": the message's text as heard, "heard_at": ms since the epoch}.
inline const QString member = QStringLiteral("relayed");

// Kept on the pool in one statement, the whole message or nothing of it; a failure is logged and
// never reaches the cashier's work (the message's rows are written on their own road). `payload`:
// the message as heard, its seal in it.
VoidFuture keep(const QString &sender, const QByteArray &payload);

struct Carried
{
    // The entries of the request's member, in the order heard.
    QJsonArray entries;
    // Their seals, to let go once the answer came.
    QStringList seals;
    // More wait than the bound let in.
    bool more = false;
};
// On the calling thread's connection: the oldest kept messages, up to `bound` bytes of them (one at
// least). A failed read carries none (logged).
Carried unsent(qsizetype bound);
// On the calling thread's connection: the back office took them.
void taken(const QStringList &seals);

} // namespace RelayedMessages
