#include "BrokerMark.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {
const QString kMissed = QStringLiteral(
    "SELECT * FROM sync WHERE is_sync = 0 AND id > (SELECT ifnull(max(sync_id), 0) FROM broker_mark) "
    "ORDER BY id DESC LIMIT ?");
// A select in an upsert needs its WHERE: without it the parser takes ON CONFLICT for a join's ON.
const QString kSent = QStringLiteral(
    "INSERT INTO broker_mark (id, sync_id) SELECT 1, newest FROM (SELECT max(id) AS newest FROM sync "
    "WHERE uuid IN (SELECT value FROM json_each(?))) WHERE newest IS NOT NULL "
    "ON CONFLICT (id) DO UPDATE SET sync_id = max(sync_id, excluded.sync_id)");
} // namespace

QFuture<BrokerMark::Missed> BrokerMark::missed(int bound)
{
    return AsyncSQLQuery::offGuiThread([bound] {
        try {
            QList<Sync> rows = AsyncSQLQuery::selectHere<Sync>(kMissed, {bound});
            std::reverse(rows.begin(), rows.end());
            return Missed{rows, true};
        } catch (const AppException &failure) {
            AsyncSQLQuery::logFailure(failure, ZT_FILE, "missed", __LINE__);
            return Missed{};
        }
    });
}

QFuture<bool> BrokerMark::sent(const QStringList &syncUuids)
{
    const QString uuids =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(syncUuids)).toJson(QJsonDocument::Compact));
    return AsyncSQLQuery::offGuiThread([uuids] {
        try {
            AsyncSQLQuery::execHere(kSent, {uuids});
            return true;
        } catch (const AppException &failure) {
            AsyncSQLQuery::logFailure(failure, ZT_FILE, "sent", __LINE__);
            return false;
        }
    });
}
