#pragma once

#include <QJsonValue>

#include <limits>

// The one rule of age for received rows, on either road: a received row is
// taken over a stored one that is not newer (an equal age is taken). A row
// without a time (`updated_at` missing or NULL) is older than any row with
// one: it never overwrites a stored row that has a time, and a stored row
// without one gives way to any received row.
namespace ReceivedAge {

inline double of(const QJsonValue &updatedAt)
{
    return updatedAt.isDouble() ? updatedAt.toDouble() : -std::numeric_limits<double>::infinity();
}

inline bool notOlder(const QJsonValue &received, const QJsonValue &stored)
{
    return of(received) >= of(stored);
}

} // namespace ReceivedAge
