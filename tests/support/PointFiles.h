#pragma once

// Two terminals of one point in one test process, each with its own point
// database: every thread's connection moves from one file to the other between
// their steps, and what a terminal queued is read as its change message carries it.
#include "app/AppCore.h"
#include "db/ThreadStorage.h"
#include "records/Sync.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace PointFiles {

// Every thread's connection to the point database (the GUI thread's given) moves to the file.
[[nodiscard]] inline bool use(QSqlDatabase gui, const QString &path)
{
    TestSupport::settlePoolWork();
    gui.close();
    gui.setDatabaseName(path);
    if (!gui.open())
        return false;
    ThreadStorage::instance()->setDatabase(gui);
    return true;
}

// What the terminal queued after the queue row `*sent`, as its change message
// carries it; `*sent` moves to the last row read.
inline QJsonObject queuedAfter(const QSqlDatabase &db, qlonglong *sent)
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

// The environment's back-office exchange pointed at a back office on 127.0.0.1, online, with
// no timed exchange in a test's time: the test runs each exchange itself.
inline void pointAt(AppEnv &env, quint16 port)
{
    env.host.set(QStringLiteral("127.0.0.1:%1").arg(port));
    env.useHttps.set(false);
    SyncConfig config;
    config.enabled = true;
    config.http_sync_ms = 600000;
    config.rows_to_sent = 100;
    env.syncConfig.set(config);
    env.isOnline.set(true);
}

// The core's back-office exchange so, logged in.
inline HttpSyncDBService *exchangeWith(AppCore &core, quint16 port)
{
    pointAt(*core.env(), port);
    core.api()->setAccessToken(QStringLiteral("token"));
    return core.syncDBService();
}

} // namespace PointFiles
