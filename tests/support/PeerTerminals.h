#pragma once

#include "db/ThreadStorage.h"
#include "records/Sync.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlQuery>

// Two terminals of one point taking turns on one core in a test: each has
// its own point database, and every thread's connection moves between them.
namespace PeerTerminals {

// Every thread's connection to the point database moves to the file.
inline bool use(QSqlDatabase gui, const QString &path)
{
    TestSupport::settlePoolWork();
    gui.close();
    gui.setDatabaseName(path);
    if (!gui.open())
        return false;
    ThreadStorage::instance()->setDatabase(gui);
    return true;
}

// What the terminal queued since its last message, as the exchange between
// terminals sends a batch.
inline QJsonObject message(const QSqlDatabase &db, qlonglong *sent)
{
    TestSupport::settlePoolWork();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT rowid, name, entity_uuid, body FROM sync WHERE rowid > ? ORDER BY rowid"));
    query.addBindValue(*sent);
    query.exec();
    QList<Sync> batch;
    while (query.next()) {
        *sent = query.value(0).toLongLong();
        Sync change;
        change.name = query.value(1).toString();
        change.entity_uuid = query.value(2).toString();
        change.body = QJsonDocument::fromJson(query.value(3).toByteArray()).object();
        batch << change;
    }
    return MqttSyncDBService::content(batch);
}

} // namespace PeerTerminals
