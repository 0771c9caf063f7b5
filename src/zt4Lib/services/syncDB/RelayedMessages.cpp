#include "RelayedMessages.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

#include <algorithm>

namespace {
const QString kKeep = QStringLiteral(
    "INSERT INTO relayed_message (seal, sender, sealed_at, heard_at, message, bytes, taken_at) VALUES (?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (seal) DO NOTHING");
// Each sender's messages in the order it sealed them: messages heard in a burst are kept side by side on the pool.
const QString kUnsent = QStringLiteral(
    "SELECT seal, heard_at, message FROM relayed_message WHERE taken_at IS NULL ORDER BY sealed_at, rowid");
// Heard again or carried twice, a message keeps the time it was first taken.
const QString kTaken = QStringLiteral(
    "UPDATE relayed_message SET taken_at = ? WHERE taken_at IS NULL AND seal IN (SELECT value FROM json_each(?))");
const QString kOfSender = QStringLiteral(
    "SELECT message, bytes FROM relayed_message WHERE sender = ? ORDER BY sealed_at DESC, rowid DESC");
const QString kTakenExpired = QStringLiteral("DELETE FROM relayed_message WHERE taken_at IS NOT NULL AND taken_at < ?");
const QString kTakenBytes = QStringLiteral("SELECT ifnull(SUM(bytes), 0) FROM relayed_message WHERE taken_at IS NOT NULL");
const QString kTakenOldest = QStringLiteral(
    "SELECT seal, bytes FROM relayed_message WHERE taken_at IS NOT NULL ORDER BY taken_at, sealed_at");
const QString kUntakenBySender = QStringLiteral(
    "SELECT sender, SUM(bytes) FROM relayed_message WHERE taken_at IS NULL GROUP BY sender");
const QString kUntakenOldest = QStringLiteral(
    "SELECT seal, bytes, sealed_at FROM relayed_message WHERE taken_at IS NULL AND sender = ? ORDER BY sealed_at, rowid LIMIT 1");
const QString kDrop = QStringLiteral("DELETE FROM relayed_message WHERE seal IN (SELECT value FROM json_each(?))");

QString jsonList(const QStringList &values)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}
} // namespace

VoidFuture RelayedMessages::keep(const QString &sender, const QByteArray &payload, bool passOn)
{
    const qint64 heardAt = QDateTime::currentMSecsSinceEpoch();
    return AsyncSQLQuery::offGuiThread([sender, payload, heardAt, passOn] {
        const QString seal = QJsonDocument::fromJson(payload).object().value(QStringLiteral("seal")).toString();
        // "zs2 <session> <counter> <changes> <time> <signature>", proven before it came here.
        const qint64 sealedAt = seal.section(QLatin1Char(' '), 4, 4).toLongLong();
        if (seal.isEmpty())
            return;
        try {
            AsyncSQLQuery::execHere(kKeep, {seal, sender, sealedAt, heardAt, QString::fromUtf8(payload),
                                            qint64(payload.size()), passOn ? QVariant() : QVariant(heardAt)});
        } catch (const AppException &failure) {
            // The back office hears it from another peer, or from its sender.
            AsyncSQLQuery::logFailure(failure, ZT_FILE, "keep", __LINE__);
            return;
        }
        bound(Bounds{}, heardAt);
    });
}

RelayedMessages::Carried RelayedMessages::unsent(qsizetype bound)
{
    Carried carried;
    try {
        QSqlQuery query = AsyncSQLQuery::execHere(kUnsent);
        qsizetype size = 0;
        while (query.next()) {
            const QString message = query.value(2).toString();
            if (!carried.seals.isEmpty() && size + message.size() > bound) {
                carried.more = true;
                break;
            }
            size += message.size();
            carried.seals << query.value(0).toString();
            carried.entries.append(QJsonObject{{QStringLiteral("message"), message},
                                               {QStringLiteral("heard_at"), query.value(1).toLongLong()}});
        }
    } catch (const AppException &failure) {
        AsyncSQLQuery::logFailure(failure, ZT_FILE, "unsent", __LINE__);
        return {};
    }
    return carried;
}

void RelayedMessages::taken(const QStringList &seals)
{
    if (seals.isEmpty())
        return;
    try {
        AsyncSQLQuery::execHere(kTaken, {QDateTime::currentMSecsSinceEpoch(), jsonList(seals)});
    } catch (const AppException &failure) {
        // Carried again by the next exchange: the back office takes a message once.
        AsyncSQLQuery::logFailure(failure, ZT_FILE, "taken", __LINE__);
    }
}

QList<QByteArray> RelayedMessages::of(const QString &sender, qint64 bound)
{
    QList<QByteArray> messages;
    try {
        QSqlQuery query = AsyncSQLQuery::execHere(kOfSender, {sender});
        qint64 size = 0;
        while (query.next()) {
            size += query.value(1).toLongLong();
            if (!messages.isEmpty() && size > bound)
                break;
            messages.append(query.value(0).toString().toUtf8());
        }
    } catch (const AppException &failure) {
        AsyncSQLQuery::logFailure(failure, ZT_FILE, "of", __LINE__);
        return {};
    }
    std::reverse(messages.begin(), messages.end());
    return messages;
}

void RelayedMessages::bound(const Bounds &bounds, qint64 now)
{
    try {
        AsyncSQLQuery::execHere(kTakenExpired, {now - bounds.takenForMs});
        QSqlQuery taken = AsyncSQLQuery::execHere(kTakenBytes);
        qint64 excess = taken.next() ? taken.value(0).toLongLong() - bounds.takenBytes : 0;
        if (excess > 0) {
            QStringList dropped;
            QSqlQuery oldest = AsyncSQLQuery::execHere(kTakenOldest);
            while (excess > 0 && oldest.next()) {
                dropped << oldest.value(0).toString();
                excess -= oldest.value(1).toLongLong();
            }
            oldest.finish();
            AsyncSQLQuery::execHere(kDrop, {jsonList(dropped)});
        }

        QHash<QString, qint64> held;
        qint64 total = 0;
        QSqlQuery senders = AsyncSQLQuery::execHere(kUntakenBySender);
        while (senders.next()) {
            held.insert(senders.value(0).toString(), senders.value(1).toLongLong());
            total += senders.value(1).toLongLong();
        }
        senders.finish();
        if (total <= bounds.untakenBytes)
            return;
        // The sender that holds the most gives way first: one terminal's flood leaves the others' sales.
        struct Dropped
        {
            int count = 0;
            qint64 bytes = 0;
            qint64 from = 0;
            qint64 to = 0;
        };
        QHash<QString, Dropped> told;
        while (total > bounds.untakenBytes && !held.isEmpty()) {
            const auto most = std::max_element(held.begin(), held.end());
            QSqlQuery oldest = AsyncSQLQuery::execHere(kUntakenOldest, {most.key()});
            if (!oldest.next()) {
                held.erase(most);
                continue;
            }
            const QString seal = oldest.value(0).toString();
            const qint64 bytes = oldest.value(1).toLongLong();
            const qint64 sealedAt = oldest.value(2).toLongLong();
            oldest.finish();
            AsyncSQLQuery::execHere(kDrop, {jsonList({seal})});
            Dropped &lost = told[most.key()];
            lost.from = lost.count == 0 ? sealedAt : std::min(lost.from, sealedAt);
            lost.to = std::max(lost.to, sealedAt);
            ++lost.count;
            lost.bytes += bytes;
            *most -= bytes;
            total -= bytes;
        }
        for (auto it = told.cbegin(); it != told.cend(); ++it) {
            ZT_LOG(QStringLiteral("%1 messages of %2 (%3 bytes, sealed from %4 to %5) not yet taken by the back office "
                                  "dropped: the untaken ones held more than %6 bytes")
                       .arg(it->count)
                       .arg(it.key())
                       .arg(it->bytes)
                       .arg(QDateTime::fromMSecsSinceEpoch(it->from).toString(Qt::ISODateWithMs),
                            QDateTime::fromMSecsSinceEpoch(it->to).toString(Qt::ISODateWithMs))
                       .arg(bounds.untakenBytes),
                   "bound", Logger::Warning);
        }
    } catch (const AppException &failure) {
        // Bounded again at the next message kept.
        AsyncSQLQuery::logFailure(failure, ZT_FILE, "bound", __LINE__);
    }
}
