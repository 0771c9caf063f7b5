#pragma once

#include "records/Sync.h"

#include <QFuture>
#include <QList>
#include <QStringList>

// What of this terminal's own changes its peers may have missed on the broker: the changes still
// queued for the back office after the newest one that left on the broker (table `broker_mark`).
// A change made while off the broker, or in a start that never reached it, lies past the mark until
// it leaves; one the back office has carried reaches the peers by their exchange with it. Kept in
// the point database beside the queue: a terminal put back on a copy resends from the copy's mark.
// Work on the pool.
namespace BrokerMark {

struct Missed
{
    // In the order queued, each with its row id.
    QList<Sync> rows;
    // False when the read failed (logged): nothing is known of what was missed.
    bool read = false;
};
// At most `bound` of those changes, the newest.
QFuture<Missed> missed(int bound);
// The mark moves up to the newest of the changes with these row uuids, never down; false when the
// write failed (logged).
QFuture<bool> sent(const QStringList &syncUuids);

} // namespace BrokerMark
