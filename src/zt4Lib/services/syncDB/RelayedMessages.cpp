#include "RelayedMessages.h"

#include "core/Logger.h"
#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {
const QString kKeep = QStringLiteral(
    "INSERT INTO relayed_message (seal, sender, sealed_at, heard_at, message) VALUES (?, ?, ?, ?, ?) "
    "ON CONFLICT (seal) DO NOTHING");
// Each sender's messages in the order it sealed them: messages heard in a burst are kept side by side on the pool.
const QString kUnsent = QStringLiteral("SELECT seal, heard_at, message FROM relayed_message ORDER BY sealed_at, rowid");
const QString kTaken = QStringLiteral("DELETE FROM relayed_message WHERE seal IN (SELECT value FROM json_each(?))");
} // namespace

VoidFuture RelayedMessages::keep(const QString &sender, const QByteArray &payload)
{
    const qint64 heardAt = QDateTime::currentMSecsSinceEpoch();
    return AsyncSQLQuery::offGuiThread([sender, payload, heardAt] {
        const QString seal = QJsonDocument::fromJson(payload).object().value(QStringLiteral("seal")).toString();
        // "zs2 <session> <counter> <changes> <time> <signature>", proven before it came here.
        const qint64 sealedAt = seal.section(QLatin1Char(' '), 4, 4).toLongLong();
        if (seal.isEmpty())
            return;
        try {
            AsyncSQLQuery::execHere(kKeep, {seal, sender, sealedAt, heardAt, QString::fromUtf8(payload)});
        } catch (const AppException &failure) {
            // The back office hears it from another peer, or from its sender.
            AsyncSQLQuery::logFailure(failure, ZT_FILE, "keep", __LINE__);
        }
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
        AsyncSQLQuery::execHere(kTaken,
                                {QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(seals)).toJson(QJsonDocument::Compact))});
    } catch (const AppException &failure) {
        // Carried again by the next exchange: the back office takes a message once.
        AsyncSQLQuery::logFailure(failure, ZT_FILE, "taken", __LINE__);
    }
}
