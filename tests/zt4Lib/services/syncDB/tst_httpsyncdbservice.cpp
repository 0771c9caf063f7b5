#include "core/exceptions/AppException.h"
#include "env/AppEnv.h"
#include "records/Order.h"
#include "records/PinDigest.h"
#include "records/Receipt.h"
#include "records/ReceiptItem.h"
#include "records/Shift.h"
#include "records/ShiftAmount.h"
#include "services/api/ZTAPI.h"
#include "services/device/DeviceService.h"
#include "repositories/EntityRepo.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "services/useraccess/UserAccessService.h"
#include "support/Barriers.h"
#include "support/MigratedPointDatabase.h"
#include "support/SyncDbBackOffice.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <memory>

using TestSupport::MigratedPointDatabase;

namespace {

constexpr int kIntervalMs = 600000;

ShiftAmount amount(const QString &uuid, int value = 1500)
{
    ShiftAmount record;
    record.uuid = uuid;
    record.shift_uuid = QStringLiteral("shift-1");
    record.type = QStringLiteral("created");
    record.amount = value;
    record.created_at = 1700000000;
    return record;
}

Sync peerChange(const QString &uuid, const QString &entity, const QJsonObject &body)
{
    Sync change;
    change.uuid = uuid;
    change.entity_uuid = entity;
    change.name = QStringLiteral("order");
    change.body = body;
    return change;
}

QJsonObject department(int id, const QString &name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("updated_at"), 1700000000}};
}

ReceiptItem dish(const QString &uuid, qint64 at)
{
    ReceiptItem item;
    item.set_uuid(uuid);
    item.set_receipt_uuid(QStringLiteral("receipt-1"));
    item.set_menu_id(7);
    item.set_price(89000);
    item.set_quantity(1);
    item.set_total(89000);
    item.set_created_at(at);
    item.set_updated_at(at);
    return item;
}

Shift shift(const QString &uuid, qint64 createdAt, const QString &type = Shift::GENERAL_TYPE)
{
    Shift record;
    record.set_uuid(uuid);
    record.set_type(type);
    record.set_number(1);
    record.set_created_at(createdAt);
    record.set_updated_at(createdAt);
    return record;
}

QJsonObject shiftRow(const QString &uuid, qint64 createdAt, qint64 closedAt = 0)
{
    QJsonObject row = shift(uuid, createdAt).toJson();
    row.insert(QStringLiteral("closed_at"), closedAt);
    row.insert(QStringLiteral("updated_at"), closedAt ? closedAt : createdAt);
    return row;
}

} // namespace

// The back-office exchange against a scripted back office on 127.0.0.1 and a
// real migrated point database.
class tst_HttpSyncDBService : public QObject
{
    Q_OBJECT

    std::unique_ptr<MigratedPointDatabase> m_db;
    std::unique_ptr<SyncDbBackOffice> m_office;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<ZTAPI> m_api;
    std::unique_ptr<HttpSyncDBService> m_service;

    void setSyncConfig(bool enabled, int intervalMs = kIntervalMs, int rowsToSent = 100)
    {
        SyncConfig config;
        config.enabled = enabled;
        config.http_sync_ms = intervalMs;
        config.rows_to_sent = rowsToSent;
        m_env->syncConfig.set(config);
    }

    // Runs one exchange and waits for its end.
    bool exchange()
    {
        return TestSupport::waitFor(m_service->update(), 30000);
    }

    // Runs one exchange into cleared events and waits until all it told has arrived: its end,
    // told after every table from the same thread, comes last.
    bool exchangeHeard(QStringList &events)
    {
        events.clear();
        return exchange() && QTest::qWaitFor([&] { return events.contains(QStringLiteral("finished")); }, 30000);
    }

    bool queue(const QList<ShiftAmount> &records)
    {
        return TestSupport::waitFor(m_env->syncModel.insert(records));
    }

    qlonglong unsent(const QString &table = QStringLiteral("sync")) const
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE is_sync = 0").arg(table));
    }

    QJsonArray sentRows(int request, const QString &table) const
    {
        return m_office->requests().at(request).body.value(table).toArray();
    }

    // Stores a record as a flow does: its row, then its change in the queue.
    template <typename Record>
    bool writeAndQueue(Record &record)
    {
        return TestSupport::waitFor(EntityRepo::insertV2(record))
            && TestSupport::waitFor(m_env->syncModel.insertV2(&record));
    }

    // A change of a record made while the exchange carrying its previous
    // change waits for its answer, in the same second: the answer's copy of
    // the row must not undo it, and the next exchange sends it.
    template <typename Record>
    void changeWhileAnswerIsHeld(Record record, const std::function<void(Record &)> &change, const QString &table,
                                 const QString &column)
    {
        QVERIFY(writeAndQueue(record));
        m_office->holdNextAnswer();
        VoidFuture running = m_service->update();
        QTRY_COMPARE_WITH_TIMEOUT(m_office->requestCount(), 1, 30000);
        QCOMPARE(m_office->row(table, record.uuid).value(column).toInteger(), 0);

        Record changed;
        changed.fromJson(record.toJson());
        change(changed);
        const qint64 value = changed.toJson().value(column).toInteger();
        QVERIFY(value != 0);
        QVERIFY(writeAndQueue(changed));
        m_office->releaseAnswer();
        QVERIFY(TestSupport::waitFor(running, 30000));

        const QString stored = QStringLiteral("SELECT ifnull(%1, 0) FROM `%2` WHERE uuid = ?").arg(column, table);
        QCOMPARE(m_db->scalar(stored, {record.uuid}), value);
        QCOMPARE(unsent(), 1);

        QVERIFY(exchange());
        const QJsonArray sent = sentRows(1, table);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).toObject().value(column).toInteger(), value);
        QCOMPARE(m_office->row(table, record.uuid).value(column).toInteger(), value);
        QCOMPARE(m_db->scalar(stored, {record.uuid}), value);
        QCOMPARE(unsent(), 0);
    }

private Q_SLOTS:
    void initTestCase() { m_db = std::make_unique<MigratedPointDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }

    void init()
    {
        for (const char *table : {"sync", "mqtt_sync", "department", "hall", "menu", "`table`", "`order`", "receipt",
                                  "user_general", "receipt_item", "shift", "order_status"})
            QVERIFY(m_db->exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM config WHERE key = 'last_update'")));
        m_office = std::make_unique<SyncDbBackOffice>();
        QVERIFY(m_office->port() != 0);
        m_env = std::make_unique<AppEnv>();
        setSyncConfig(true);
        m_api = std::make_unique<ZTAPI>();
        m_api->setHost(QStringLiteral("127.0.0.1:%1").arg(m_office->port()));
        m_api->useHttps(false);
        m_api->setAccessToken(QStringLiteral("token-1"));
        m_service = std::make_unique<HttpSyncDBService>(m_api.get(), m_env.get());
    }

    void cleanup()
    {
        m_service.reset();
        m_api.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        m_env.reset();
        m_office.reset();
    }

    // The body carries the local changes of each table in the order written,
    // then the peers' changes merged per entity; the request asks for every
    // synchronised table and for the last interval before the previous answer.
    void sendsTheQueueInOrderAndMarksWhatItSent()
    {
        QVERIFY(queue({amount(QStringLiteral("a-1"), 100), amount(QStringLiteral("a-2"), 200)}));
        Order local;
        local.set_uuid(QStringLiteral("order-local"));
        local.set_shift_uuid(QStringLiteral("s-1"));
        local.set_comment(QStringLiteral("local"));
        QVERIFY(TestSupport::waitFor(m_env->syncModel.insertV2(&local)));
        const QList<Sync> peers{
            peerChange(QStringLiteral("p-1"), QStringLiteral("order-x"), {{"uuid", "order-x"}, {"shift_uuid", "s-1"}, {"a", 1}, {"b", 1}}),
            peerChange(QStringLiteral("p-2"), QStringLiteral("order-y"), {{"uuid", "order-y"}, {"shift_uuid", "s-1"}, {"z", 1}}),
            peerChange(QStringLiteral("p-3"), QStringLiteral("order-x"), {{"b", 2}}),
            peerChange(QStringLiteral("p-4"), QStringLiteral("order-x"), {{"c", 3}}),
        };
        QVERIFY(TestSupport::waitFor(m_env->syncModel.insertMqttSyncs(peers)));
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);
        QSignalSpy first(m_service.get(), &HttpSyncDBService::firstSyncFinished);
        QSignalSpy timeouts(m_service.get(), &HttpSyncDBService::timeout);

        QVERIFY(exchange());

        QCOMPARE(m_office->requestCount(), 1);
        const SyncDbBackOffice::Request request = m_office->requests().first();
        QCOMPARE(request.returnOnly, HttpSyncDBService::syncTables());
        QCOMPARE(request.updatedAfter, qint64(-kIntervalMs / 1000));
        QCOMPARE(request.authorization, QByteArray("Bearer token-1"));
        QCOMPARE(request.body.keys(), QStringList({"order", "shift_amount"}));
        const QJsonArray amounts = sentRows(0, QStringLiteral("shift_amount"));
        QCOMPARE(amounts.size(), 2);
        QCOMPARE(amounts.at(0).toObject(), amount(QStringLiteral("a-1"), 100).toJson());
        QCOMPARE(amounts.at(1).toObject(), amount(QStringLiteral("a-2"), 200).toJson());
        const QJsonArray orders = sentRows(0, QStringLiteral("order"));
        QCOMPARE(orders.size(), 3);
        QCOMPARE(orders.at(0).toObject().value("comment").toString(), QStringLiteral("local"));
        QCOMPARE(orders.at(1).toObject(), QJsonObject({{"uuid", "order-x"}, {"shift_uuid", "s-1"}, {"a", 1}, {"b", 2}, {"c", 3}}));
        QCOMPARE(orders.at(2).toObject(), QJsonObject({{"uuid", "order-y"}, {"shift_uuid", "s-1"}, {"z", 1}}));

        QCOMPARE(unsent(), 0);
        QCOMPARE(unsent(QStringLiteral("mqtt_sync")), 0);
        QTRY_COMPARE(m_env->syncModel.rowCount(), 0);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(first.size(), 1);
        QCOMPARE(timeouts.size(), 1);
        QCOMPARE(timeouts.first().first().toInt(), kIntervalMs);
    }

    // The back office's rows are never a terminal's change: the queue takes none, and one the
    // service console put into the queue by hand is never sent (it is marked sent with the rest).
    void theBackOfficesRowsAreNeverSent()
    {
        UserAccessService access(m_env.get());
        access.setServiceMenuOpen(true);
        DeviceService console;
        console.setUserAccess(&access);
        const QFuture<void> typed = console.executeSqlQuery(QStringLiteral(
            "INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) VALUES "
            "('c-1', 'mqtt-config', 'config', '{\"key\":\"mqtt-config\",\"value\":\"{\\\"host\\\":\\\"198.51.100.7\\\"}\"}', 0), "
            "('c-2', 'u-1', 'user_general', '{\"id\":1,\"pin\":\"0000\"}', 0), "
            "('c-3', 'l-1', 'legal_entity', '{\"id\":1,\"inn\":\"0000000000\"}', 0)"));
        QVERIFY(QTest::qWaitFor([&] { return typed.isFinished(); }, 30000));
        QCOMPARE(console.sqlQueryError(), QString());
        QCOMPARE(unsent(), 3);
        QVERIFY(queue({amount(QStringLiteral("a-9"))}));

        QVERIFY(exchange());
        QCOMPARE(m_office->requests().first().body.keys(), QStringList{"shift_amount"});
        QCOMPARE(unsent(), 0);
    }

    // At most rows_to_sent changes of each queue go per exchange; only those are
    // marked, and the rest follow in the next exchange in order.
    // What peers said is passed on to the back office in the order heard: each change of an
    // entity lies after the one before it, so that the exchange's merge ends on the latest word.
    void peersRowsArePassedOnInTheOrderHeard()
    {
        constexpr int kHeard = 40;
        for (int i = 0; i < kHeard; ++i)
            m_service->insertMqttSync(QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", "order-heard"}, {"number", i}}}}},
                                      QStringLiteral("order"));
        QTRY_COMPARE_WITH_TIMEOUT(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM mqtt_sync")), qlonglong(kHeard), 30000);
        QStringList expected;
        for (int i = 0; i < kHeard; ++i)
            expected << QString::number(i);
        QCOMPARE(m_db->rows(QStringLiteral("SELECT json_extract(body, '$.number') FROM mqtt_sync ORDER BY rowid")), expected);
    }

    void onlyTheChangesReadAreMarked()
    {
        setSyncConfig(true, kIntervalMs, 2);
        QVERIFY(queue({amount("c-1"), amount("c-2"), amount("c-3")}));
        QVERIFY(exchange());
        QCOMPARE(unsent(), 1);
        QVERIFY(exchange());
        QCOMPARE(unsent(), 0);
        QCOMPARE(m_office->requestCount(), 2);
        QCOMPARE(sentRows(0, "shift_amount").size(), 2);
        QCOMPARE(sentRows(1, "shift_amount").size(), 1);
        QCOMPARE(sentRows(1, "shift_amount").at(0).toObject().value("uuid").toString(), QStringLiteral("c-3"));
    }

    // A backlog longer than one exchange's share drains at once: each full
    // exchange is followed by the next without waiting for the timer, and the
    // last, short one leaves the timer to it.
    void aBacklogDrainsAtOnce()
    {
        setSyncConfig(true, kIntervalMs, 2);
        QVERIFY(queue({amount("b-1"), amount("b-2"), amount("b-3"), amount("b-4"), amount("b-5")}));
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);
        m_service->run();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 30000);
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));
        QCOMPARE(unsent(), 0);
        QCOMPARE(m_office->requestCount(), 3);
        QCOMPARE(sentRows(2, "shift_amount").size(), 1);
        QVERIFY(m_service->isTimerActive());
    }

    // A catch-up asked for while an exchange runs is one more exchange once that one ends;
    // only its end tells the terminal it caught up. While the back office fails, it never does.
    void aCatchUpIsAnExchangeStartedAfterIt()
    {
        QSignalSpy caughtUp(m_service.get(), &HttpSyncDBService::caughtUp);
        m_office->holdNextAnswer();
        m_service->run();
        QTRY_COMPARE_WITH_TIMEOUT(m_office->requestCount(), 1, 30000);
        m_service->catchUp();
        m_office->releaseAnswer();
        QTRY_COMPARE_WITH_TIMEOUT(m_office->requestCount(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(caughtUp.size(), 1, 30000);
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));

        m_office->failNext(503, 1);
        m_service->catchUp();
        QTRY_COMPARE_WITH_TIMEOUT(m_office->requestCount(), 3, 30000);
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));
        // The failed exchange's word to this thread, if any, has come by now.
        QVERIFY(TestSupport::runQueuedBefore(m_service.get()));
        QCOMPARE(caughtUp.size(), 1);
        // The next exchange that finishes answers the catch-up still wanted.
        QVERIFY(exchange());
        QTRY_COMPARE_WITH_TIMEOUT(caughtUp.size(), 2, 30000);
    }

    void nothingQueuedStillExchanges()
    {
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);
        QSignalSpy timeouts(m_service.get(), &HttpSyncDBService::timeout);
        QVERIFY(exchange());
        QCOMPARE(m_office->requestCount(), 1);
        QVERIFY(m_office->requests().first().body.isEmpty());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(timeouts.size(), 1);
    }

    // Received tables are written in ascending order of name, each announced
    // as it is written and, once the whole answer is committed, as written;
    // unknown names and empty arrays are passed over.
    void receivedTablesAreWrittenInOrderAndAnnounced()
    {
        m_office->put(QStringLiteral("hall"), {{"id", 1}, {"name", "Зал"}});
        m_office->put(QStringLiteral("department"), department(4, QStringLiteral("Кухня")));
        m_office->answerExtraRows(QStringLiteral("no_such_table"), QJsonArray{QJsonObject{{"id", 1}}});
        m_office->answerExtraRows(QStringLiteral("menu"), QJsonArray());
        QStringList events;
        connect(m_service.get(), &HttpSyncDBService::tableSyncing, this,
                [&](const QString &table) { events << "syncing " + table; });
        connect(m_service.get(), &HttpSyncDBService::tableSynced, this,
                [&](const QString &table) { events << "synced " + table; });

        QVERIFY(exchange());
        QTRY_COMPARE(events.size(), 4);
        QCOMPARE(events, QStringList({"syncing department", "syncing hall", "synced department", "synced hall"}));
        QCOMPARE(m_db->rows("SELECT name FROM department WHERE id = 4").value(0), QStringLiteral("Кухня"));
        QCOMPARE(m_db->rows("SELECT name FROM hall WHERE id = 1").value(0), QStringLiteral("Зал"));
    }

    // The window's overlap answers the last interval's rows again: a table whose rows change
    // nothing here is announced as syncing only, and is told again once a row of it changes.
    void rowsThatChangeNothingAreNotAnnounced()
    {
        m_office->put(QStringLiteral("department"), department(4, QStringLiteral("Кухня")));
        m_office->put(QStringLiteral("hall"), {{"id", 1}, {"name", "Зал"}});
        QStringList events;
        connect(m_service.get(), &HttpSyncDBService::tableSyncing, this,
                [&](const QString &table) { events << "syncing " + table; });
        connect(m_service.get(), &HttpSyncDBService::tableSynced, this,
                [&](const QString &table) { events << "synced " + table; });
        connect(m_service.get(), &HttpSyncDBService::syncFinished, this, [&] { events << "finished"; });
        QVERIFY(exchangeHeard(events));
        QCOMPARE(events, QStringList({"syncing department", "syncing hall", "synced department", "synced hall",
                                      "finished"}));
        QVERIFY(exchangeHeard(events));
        QCOMPARE(events, QStringList({"syncing department", "syncing hall", "finished"}));

        m_office->put(QStringLiteral("hall"), {{"id", 1}, {"name", "Веранда"}});
        QVERIFY(exchangeHeard(events));
        QCOMPARE(events, QStringList({"syncing department", "syncing hall", "synced hall", "finished"}));
        QCOMPARE(m_db->rows("SELECT name FROM hall WHERE id = 1").value(0), QStringLiteral("Веранда"));
    }

    // The orders and the receipts whose rows an exchange changed are named at its commit, before
    // its tables are told, for the lists that read only those again; rows answered again name nothing.
    void changedOrdersAndLinesAreNamedBeforeTheirTable()
    {
        const auto order = [](const char *uuid, int number, const char *comment = "", qint64 at = 1700000000) {
            return QJsonObject{{"uuid", uuid}, {"shift_uuid", "s-1"}, {"number", number}, {"comment", comment},
                               {"updated_at", at}};
        };
        m_office->put(QStringLiteral("order"), order("o-1", 7));
        m_office->put(QStringLiteral("order"), order("o-2", 8));
        m_office->put(QStringLiteral("receipt_item"), dish(QStringLiteral("line-1"), 1700000000).toJson());
        QStringList events;
        connect(&m_env->orderModel, &OrderModel::ordersWritten, this,
                [&](const QStringList &uuids) { events << "orders " + uuids.join(','); });
        connect(&m_env->receiptItemModel, &ReceiptItemModel::receiptsWritten, this,
                [&](const QStringList &uuids) { events << "receipts " + uuids.join(','); });
        connect(m_service.get(), &HttpSyncDBService::tableSynced, this,
                [&](const QString &table) { events << "synced " + table; });
        connect(m_service.get(), &HttpSyncDBService::syncFinished, this, [&] { events << "finished"; });
        QVERIFY(exchangeHeard(events));
        QCOMPARE(events, QStringList({"orders o-1,o-2", "receipts receipt-1", "synced order", "synced receipt_item",
                                      "finished"}));
        QVERIFY(exchangeHeard(events));
        QCOMPARE(events, QStringList({"finished"}));

        m_office->put(QStringLiteral("order"), order("o-2", 8, "у окна", 1700000100));
        QVERIFY(exchangeHeard(events));
        QCOMPARE(events, QStringList({"orders o-2", "synced order", "finished"}));
        QCOMPARE(m_db->rows("SELECT comment FROM `order` WHERE uuid = 'o-2'").value(0), QStringLiteral("у окна"));
    }

    // The back office's time becomes the time of the last exchange, in the
    // environment and in the configuration table, and the next exchange asks
    // from one interval before it; an answer without a time changes neither.
    void theAnswersTimeOpensTheNextWindow()
    {
        m_office->setClockOffset(-10);
        QVERIFY(exchange());
        const qint64 answered = m_office->now();
        QTRY_VERIFY(qAbs(m_env->lastUpdate.value() - answered) <= 1);
        const qint64 kept = m_env->lastUpdate.value();
        QCOMPARE(m_db->scalar("SELECT value FROM config WHERE key = 'last_update'"), kept);

        // The window follows at once, whether or not the environment has the time yet.
        QVERIFY(exchange());
        QCOMPARE(m_office->requests().at(1).updatedAfter, kept - kIntervalMs / 1000);

        m_office->omitTimestamp();
        QVERIFY(queue({amount("after")}));
        // A later back-office second, if it were taken.
        QTRY_VERIFY_WITH_TIMEOUT(m_office->now() > m_env->lastUpdate.value(), 30000);
        QVERIFY(exchange());
        QVERIFY(TestSupport::runQueuedBefore(m_service.get()));
        QVERIFY(m_env->lastUpdate.value() != m_office->now());
        QCOMPARE(m_db->scalar("SELECT value FROM config WHERE key = 'last_update'"), m_env->lastUpdate.value());
        QCOMPARE(unsent(), 0);
    }

    // A device clock more than 300 s from the back office's is reported on
    // each exchange; the exchange still finishes.
    void aWrongDeviceClockIsReported_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("reported");
        QTest::newRow("in step") << qint64(0) << false;
        QTest::newRow("298 s behind") << qint64(298) << false;
        QTest::newRow("320 s behind") << qint64(320) << true;
        QTest::newRow("320 s ahead") << qint64(-320) << true;
    }
    void aWrongDeviceClockIsReported()
    {
        QFETCH(qint64, offset);
        QFETCH(bool, reported);
        m_office->setClockOffset(offset);
        QSignalSpy errors(m_service.get(), &HttpSyncDBService::error);
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);
        QVERIFY(exchange());
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(errors.size(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(errors.first().at(0).toString(), QStringLiteral("Неправильно установлено время!"));
            const QString description = errors.first().at(1).toString();
            QVERIFY(description.startsWith(QStringLiteral("Действительное время: ")));
            // Both dates in Russian whatever the machine's locale.
            static const QRegularExpression russianDate(QStringLiteral("^Действительное время: \\d{1,2} [а-я]+ \\d{4} "
                                                                       "[\\d:]+\\. На устройстве: \\d{1,2} [а-я]+ \\d{4} [\\d:]+$"));
            QVERIFY2(russianDate.match(description).hasMatch(), qPrintable(description));
        }
    }

    // Guarantee: a change stays queued until an exchange that carried it was
    // answered. A refused exchange is retried with the same changes, and the
    // back office keeps one row with the values sent.
    void aRefusedExchangeSendsTheSameChangesAgain()
    {
        QVERIFY(queue({amount("kept-1", 700), amount("kept-2", 800)}));
        m_office->failNext(500);
        QSignalSpy pushes(m_service.get(), &HttpSyncDBService::push);
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);

        QVERIFY(exchange());
        QCOMPARE(unsent(), 2);
        QTRY_COMPARE(pushes.size(), 1);
        QCOMPARE(pushes.first().at(0).value<PushType>(), PushType::Attention);
        QVERIFY(pushes.first().at(1).toString().startsWith(QStringLiteral("Не удалось синхронизировать данные: ")));
        QCOMPARE(finished.size(), 0);
        QCOMPARE(m_office->rowCount("shift_amount"), 0);

        QVERIFY(exchange());
        QCOMPARE(m_office->requestCount(), 2);
        QCOMPARE(sentRows(1, "shift_amount"), sentRows(0, "shift_amount"));
        QCOMPARE(m_office->requests().at(1).updatedAfter, m_office->requests().at(0).updatedAfter);
        QCOMPARE(unsent(), 0);
        QCOMPARE(m_office->rowCount("shift_amount"), 2);
        QCOMPARE(m_office->row("shift_amount", "kept-1"), amount("kept-1", 700).toJson());
        QTRY_COMPARE(finished.size(), 1);
    }

    // Guarantee: sending twice changes nothing. The back office applied the
    // changes and the answer was lost; the next exchange sends them again and
    // the back office still holds one row each, with the same values.
    void anAnswerLostAfterApplyingIsHarmlessToResend()
    {
        m_api->setRequestTimeout(1500);
        QVERIFY(queue({amount("once", 4200)}));
        m_office->loseAnswerAfterApplying();

        QVERIFY(exchange());
        QCOMPARE(m_office->applied("shift_amount", "once"), 1);
        QCOMPARE(unsent(), 1);

        QVERIFY(exchange());
        QCOMPARE(sentRows(1, "shift_amount"), sentRows(0, "shift_amount"));
        QCOMPARE(m_office->applied("shift_amount", "once"), 2);
        QCOMPARE(m_office->rowCount("shift_amount"), 1);
        QCOMPARE(m_office->row("shift_amount", "once"), amount("once", 4200).toJson());
        QCOMPARE(unsent(), 0);
    }

    // A row that cannot be written is kept aside with its table, key and
    // error: the rest of the answer is written, the changes are marked sent,
    // the window moves on and the exchange finishes, every time.
    void aRowThatCannotBeWrittenIsKeptAside()
    {
        m_office->put("department", department(1, "Бар"));
        QVERIFY(exchange());
        QTRY_VERIFY(m_env->lastUpdate.value() > 0);

        QVERIFY(queue({amount("pending")}));
        m_office->put("department", department(1, "Бар 2"));
        m_office->put("hall", {{"id", 2}, {"name", "Веранда"}});
        // A menu row without its required columns, and an order without its shift.
        m_office->put("menu", {{"id", 3}, {"uuid", "m-3"}});
        m_office->put("order", {{"uuid", "o-1"}, {"number", 7}, {"updated_at", 1700000000}});
        m_office->put("order", {{"uuid", "o-2"}, {"shift_uuid", "s-1"}, {"number", 8}, {"updated_at", 1700000000}});
        m_office->put("table", {{"id", 5}, {"hall_id", 2}, {"name", "5"}, {"x", 0}, {"y", 0}, {"width", 1},
                                {"height", 1}, {"shape", "round"}, {"max_guests", 4}});
        TestSupport::LogCapture log;
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);
        for (int run = 0; run < 3; ++run)
            QVERIFY(exchange());
        QCOMPARE(finished.size(), 3);
        QCOMPARE(m_db->rows("SELECT name FROM department WHERE id = 1").value(0), QStringLiteral("Бар 2"));
        QCOMPARE(m_db->rows("SELECT name FROM hall WHERE id = 2").value(0), QStringLiteral("Веранда"));
        QCOMPARE(m_db->rows("SELECT name FROM `table` WHERE id = 5").value(0), QStringLiteral("5"));
        QCOMPARE(m_db->rows("SELECT group_concat(number) FROM `order`"), QStringList{QStringLiteral("8")});
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM menu"), 0);
        QCOMPARE(unsent(), 0);
        QCOMPARE(m_service->failedSyncCount(), 0);
        QStringList kept;
        for (const TestSupport::LogCapture::Line &line : log.lines(Logger::Warning)) {
            if (line.text.contains(QStringLiteral("kept aside")))
                kept << line.text;
        }
        QVERIFY2(kept.filter(QStringLiteral("table menu, key m-3")).size() == 3, qPrintable(kept.join('\n')));
        QVERIFY(!kept.filter(QStringLiteral("table order, uuid o-1")).isEmpty());
        QVERIFY(!kept.filter(QStringLiteral("NOT NULL")).isEmpty());
    }

    // A dish removed while the exchange that carried its adding waits for
    // its answer stays removed, and the removal reaches the back office.
    void aDishRemovedDuringAnExchangeStaysRemoved()
    {
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        changeWhileAnswerIsHeld<ReceiptItem>(
            dish(QStringLiteral("dish-1"), second), [second](ReceiptItem &item) { item.set_deleted_at(second); },
            QStringLiteral("receipt_item"), QStringLiteral("deleted_at"));
    }

    // The same for a table the answer replaces whole: a shift closed here
    // while its opening was on its way is not opened again by the answer.
    void aShiftClosedDuringAnExchangeStaysClosed()
    {
        const qint64 second = QDateTime::currentSecsSinceEpoch();
        changeWhileAnswerIsHeld<Shift>(
            shift(QStringLiteral("shift-p"), second, Shift::PERSONAL_TYPE),
            [second](Shift &record) { record.set_closed_at(second); }, QStringLiteral("shift"),
            QStringLiteral("closed_at"));
    }

    // Which received rows keep the local row: those with a change of this
    // terminal still unsent and not carried by the exchange.
    void waitingChangesKeepTheirRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("carried");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("document row, change waiting") << "order" << "o-1" << false << false << "stored";
        QTest::newRow("document row, change carried") << "order" << "o-1" << true << false << "received";
        QTest::newRow("document row, change sent") << "order" << "o-1" << false << true << "received";
        QTest::newRow("document row, another row's change") << "order" << "o-2" << false << false << "received";
        QTest::newRow("reference row, change waiting") << "shift" << "o-1" << false << false << "stored";
        QTest::newRow("reference row, change carried") << "shift" << "o-1" << true << false << "received";
        QTest::newRow("device row, removal waiting") << "kkt" << "o-1" << false << false << "stored";
        QTest::newRow("device row, removal carried") << "kkt" << "o-1" << true << false << "received";
    }
    void waitingChangesKeepTheirRows()
    {
        QFETCH(QString, table);
        QFETCH(QString, change);
        QFETCH(bool, carried);
        QFETCH(bool, sent);
        QFETCH(QString, expected);
        // A device row: stored as removed here, received live as the back office had it before.
        const QString column = table == "order" ? "comment" : table == "kkt" ? "name" : "closed_comment";
        const QJsonObject stored = table == "order"
            ? QJsonObject{{"uuid", "o-1"}, {"shift_uuid", "s-1"}, {"comment", "stored"}, {"updated_at", 100}}
            : table == "kkt"
            ? QJsonObject{{"uuid", "o-1"}, {"type", "atol"}, {"name", "stored"}, {"updated_at", 100}, {"deleted_at", 100}}
            : QJsonObject{{"uuid", "o-1"}, {"type", "personal"}, {"number", 1}, {"created_at", 100},
                          {"closed_comment", "stored"}, {"updated_at", 100}};
        QJsonObject received = stored;
        received.insert(column, "received");
        if (table == "kkt")
            received.insert("deleted_at", QJsonValue::Null);
        const QString check = QStringLiteral("SELECT %1 FROM `%2` WHERE uuid = 'o-1'").arg(column, table);
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync) "
                                          "VALUES ('c-1', '%1', '%2', '{}', %3)")
                               .arg(change, table, sent ? "1" : "0")));
        const QSet<QString> carriedUuids = carried ? QSet<QString>{QStringLiteral("c-1")} : QSet<QString>();

        QFuture<void> written = QtConcurrent::run([this, table, stored, received, carriedUuids] {
            m_service->updateTable(table, QJsonArray{stored}, {QStringLiteral("c-1")});
            m_service->updateTable(table, QJsonArray{received}, carriedUuids);
        });
        QVERIFY(TestSupport::waitFor(written, 30000));
        written.waitForFinished();
        QCOMPARE(m_db->rows(check).value(0), expected);
        if (table == "kkt")
            QCOMPARE(m_db->scalar("SELECT count(*) FROM kkt WHERE deleted_at IS NOT NULL"), expected == "stored" ? 1 : 0);
    }

    // Whatever answers 200 but is no exchange answer (a page, an empty
    // array, another service's JSON) marks nothing sent and keeps the window.
    void anAnswerThatIsNoExchangeChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a page") << QByteArray("<html><body>OK</body></html>");
        QTest::newRow("an empty body") << QByteArray();
        QTest::newRow("a JSON array") << QByteArray("[]");
        QTest::newRow("JSON of something else") << QByteArray(R"({"status":"ok","data":{}})");
    }
    void anAnswerThatIsNoExchangeChangesNothing()
    {
        QFETCH(QByteArray, body);
        QVERIFY(exchange());
        QTRY_VERIFY(m_env->lastUpdate.value() > 0);
        const qint64 window = m_env->lastUpdate.value();
        QVERIFY(queue({amount("not-lost")}));
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);

        m_office->answerNextWith(200, body);
        QVERIFY(exchange());
        QCOMPARE(unsent(), 1);
        QCOMPARE(m_service->failedSyncCount(), 1);
        QCOMPARE(m_env->lastUpdate.value(), window);
        QCOMPARE(m_db->scalar("SELECT value FROM config WHERE key = 'last_update'"), window);

        QVERIFY(exchange());
        QCOMPARE(m_office->requests().at(2).updatedAfter, m_office->requests().at(1).updatedAfter);
        QCOMPARE(sentRows(2, "shift_amount"), sentRows(1, "shift_amount"));
        QCOMPARE(m_office->rowCount("shift_amount"), 1);
        QCOMPARE(unsent(), 0);
        QTRY_COMPARE(finished.size(), 1);
    }

    // A back-office time far ahead of this clock is not taken as the next
    // window (nor kept for the next start); one slightly ahead or behind is.
    void aTimeFromFarAheadIsNotTheWindow_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("taken");
        QTest::newRow("200 s ahead") << qint64(200) << true;
        QTest::newRow("1000 s ahead") << qint64(1000) << false;
        QTest::newRow("a century ahead") << qint64(3155760000) << false;
        QTest::newRow("1000 s behind") << qint64(-1000) << true;
    }
    void aTimeFromFarAheadIsNotTheWindow()
    {
        QFETCH(qint64, offset);
        QFETCH(bool, taken);
        m_office->put("department", department(1, "Бар"));
        QVERIFY(exchange());
        QTRY_VERIFY(m_env->lastUpdate.value() > 0);
        const qint64 window = m_env->lastUpdate.value();
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);

        m_office->setClockOffset(offset);
        const qint64 answered = m_office->now();
        QVERIFY(exchange());
        QTRY_COMPARE(finished.size(), 1);
        if (taken) {
            QTRY_VERIFY(qAbs(m_env->lastUpdate.value() - answered) <= 1);
        } else {
            QCOMPARE(m_env->lastUpdate.value(), window);
            QCOMPARE(m_db->scalar("SELECT value FROM config WHERE key = 'last_update'"), window);
        }
        QVERIFY(exchange());
        const qint64 asked = m_office->requests().at(2).updatedAfter;
        if (taken)
            QVERIFY(qAbs(asked - (answered - kIntervalMs / 1000)) <= 1);
        else
            QCOMPARE(asked, window - kIntervalMs / 1000);
    }

    // A window already kept from far ahead (an earlier answer's) asks for
    // everything again, so a terminal left with it gets its rows.
    void aKeptWindowFromFarAheadAsksForEverything()
    {
        m_office->put("department", department(1, "Бар"));
        m_env->lastUpdate.set(99999999999);
        QVERIFY(exchange());
        QCOMPARE(m_office->requests().at(0).updatedAfter, qint64(-kIntervalMs / 1000));
        QCOMPARE(m_db->rows("SELECT name FROM department WHERE id = 1").value(0), QStringLiteral("Бар"));
        QTRY_VERIFY(m_env->lastUpdate.value() < 99999999999);
    }

    // A general shift that arrives through the exchange is the current one at
    // once: opened elsewhere it is taken, closed elsewhere it is held closed;
    // an older one still open at the back office does not replace it.
    void aGeneralShiftFromTheExchangeIsCurrentAtOnce()
    {
        // The environment is set on the GUI thread, by a step posted before the exchange ends.
        const auto exchanged = [this] {
            const bool done = exchange();
            QCoreApplication::processEvents();
            return done;
        };

        m_office->put("shift", shiftRow("g-1", 1700001000));
        QVERIFY(exchanged());
        QCOMPARE(m_env->generalShift.value().uuid, QStringLiteral("g-1"));
        QVERIFY(m_env->generalShift.value().isOpened());

        m_office->put("shift", shiftRow("g-0", 1700000000));
        QVERIFY(exchanged());
        QCOMPARE(m_env->generalShift.value().uuid, QStringLiteral("g-1"));

        // Its close is announced once: the registers here follow it.
        QSignalSpy closedElsewhere(m_service.get(), &HttpSyncDBService::generalShiftCloseCarried);
        m_office->put("shift", shiftRow("g-1", 1700001000, 1700002000));
        QVERIFY(exchanged());
        QCOMPARE(m_env->generalShift.value().uuid, QStringLiteral("g-1"));
        QCOMPARE(m_env->generalShift.value().closed_at, 1700002000);
        QCOMPARE(closedElsewhere.size(), 1);

        m_office->put("shift", shiftRow("g-2", 1700003000));
        QVERIFY(exchanged());
        QCOMPARE(m_env->generalShift.value().uuid, QStringLiteral("g-2"));
        QVERIFY(m_env->generalShift.value().isOpened());
    }

    // Every refusal of the back office is shown; other failures (a time-out,
    // the database) reach the user every fifth time in a row.
    void failuresReachTheUserByKind()
    {
        QSignalSpy pushes(m_service.get(), &HttpSyncDBService::push);
        m_office->failNext(503, 2);
        QVERIFY(exchange());
        QVERIFY(exchange());
        QTRY_COMPARE(pushes.size(), 2);
        QCOMPARE(m_service->failedSyncCount(), 0);

        QVERIFY(m_db->exec("ALTER TABLE sync RENAME TO sync_away"));
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(exchange());
            QCOMPARE(m_service->failedSyncCount(), i);
        }
        QVERIFY(TestSupport::runQueuedBefore(m_service.get()));
        QCOMPARE(pushes.size(), 2);
        QVERIFY(exchange());
        QTRY_COMPARE(pushes.size(), 3);
        QCOMPARE(m_service->failedSyncCount(), 0);
        QVERIFY(exchange());
        QCOMPARE(m_service->failedSyncCount(), 1);
        QVERIFY(m_db->exec("ALTER TABLE sync_away RENAME TO sync"));
        // A success restarts the count.
        QVERIFY(exchange());
        QCOMPARE(m_service->failedSyncCount(), 0);
        QCOMPARE(m_office->requestCount(), 3);
    }

    // The end of the first exchange releases start-up whatever its outcome:
    // finished, refused, switched off or offline; once per arming.
    void theFirstExchangesEndReleasesStartUp_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("requests");
        QTest::newRow("finished") << "finished" << 1;
        QTest::newRow("refused") << "refused" << 1;
        QTest::newRow("switched off") << "off" << 0;
        QTest::newRow("offline") << "offline" << 0;
    }
    void theFirstExchangesEndReleasesStartUp()
    {
        QFETCH(QString, outcome);
        QFETCH(int, requests);
        QSignalSpy first(m_service.get(), &HttpSyncDBService::firstSyncFinished);
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);
        if (outcome == "refused")
            m_office->failNext(500);
        if (outcome == "off")
            setSyncConfig(false);
        // Going offline runs the service, which reports at once.
        if (outcome == "offline")
            m_env->isOnline.set(false);
        QVERIFY(queue({amount("waiting")}));

        QVERIFY(exchange());
        QTRY_COMPARE(first.size(), 1);
        QCOMPARE(m_office->requestCount(), requests);
        QCOMPARE(finished.size(), outcome == "refused" ? 0 : outcome == "offline" ? 2 : 1);
        QCOMPARE(unsent(), outcome == "finished" ? 0 : 1);

        QVERIFY(exchange());
        QVERIFY(TestSupport::runQueuedBefore(m_service.get()));
        QCOMPARE(first.size(), 1);
        // stop() arms it again.
        m_service->stop();
        QVERIFY(exchange());
        QTRY_COMPARE(first.size(), 2);
    }

    // Stopped (the database removed), nothing starts an exchange until run() again, the next
    // domain login: not the timer, a catch-up, the sync button or the network back.
    void aStoppedServiceExchangesNothingUntilItRunsAgain()
    {
        m_service->run();
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));
        QCOMPARE(m_office->requestCount(), 1);

        m_service->stop();
        QVERIFY(!m_service->isTimerActive());
        m_service->catchUp();
        QVERIFY(TestSupport::waitFor(m_service->manualSync(), 30000));
        m_env->isOnline.set(false);
        m_env->isOnline.set(true);
        QVERIFY(!m_service->isTimerActive());
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));
        QVERIFY(TestSupport::runQueuedBefore(m_service.get()));
        QCOMPARE(m_office->requestCount(), 1);

        m_service->run();
        QVERIFY(m_service->isTimerActive());
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));
        QCOMPARE(m_office->requestCount(), 2);
    }

    // run(): online it exchanges at once and starts the timer, once; offline it
    // stops the timer and reports at once; a change of the online flag runs it.
    void runFollowsTheOnlineFlag()
    {
        QSignalSpy first(m_service.get(), &HttpSyncDBService::firstSyncFinished);
        QSignalSpy finished(m_service.get(), &HttpSyncDBService::syncFinished);
        m_service->run();
        m_service->run();
        QVERIFY(m_service->isTimerActive());
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(m_office->requestCount(), 1);

        m_env->isOnline.set(false);
        QVERIFY(!m_service->isTimerActive());
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(first.size(), 1);
        m_service->stop();
        m_service->run();
        QTRY_COMPARE(first.size(), 2);

        m_env->isOnline.set(true);
        QVERIFY(m_service->isTimerActive());
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));
        QCOMPARE(m_office->requestCount(), 2);
    }

    // The timer is armed before an exchange brings the configuration: a new interval takes the
    // running timer over at once and is told, and the ends of the exchanges tell it too.
    void aNewIntervalTakesTheRunningTimerOver()
    {
        constexpr int shortMs = 500;
        QSignalSpy changed(m_service.get(), &HttpSyncDBService::intervalChanged);
        QSignalSpy timeouts(m_service.get(), &HttpSyncDBService::timeout);
        m_service->run();
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));
        QCOMPARE(m_office->requestCount(), 1);

        setSyncConfig(true, shortMs);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toInt(), shortMs);
        // With the old interval the next exchange would wait ten minutes.
        QTRY_VERIFY_WITH_TIMEOUT(m_office->requestCount() >= 2, 30000);
        // Another field changed leaves the timer alone.
        setSyncConfig(true, shortMs, 99);
        QCOMPARE(changed.size(), 1);

        m_service->stop();
        QVERIFY(!m_service->isTimerActive());
        QTRY_COMPARE(timeouts.size(), m_office->requestCount());
        QCOMPARE(timeouts.first().first().toInt(), kIntervalMs);
        QCOMPARE(timeouts.last().first().toInt(), shortMs);
        // Stopped, a change arms nothing.
        setSyncConfig(true, kIntervalMs);
        QVERIFY(!m_service->isTimerActive());
        QCOMPARE(changed.size(), 1);
    }

    // A zero interval would run exchanges back to back: the timer waits 30 s.
    void aMissingIntervalIsThirtySeconds()
    {
        setSyncConfig(true, 0);
        m_service->run();
        QCOMPARE(m_service->interval(), HttpSyncDBService::defaultIntervalMs);
        QVERIFY(TestSupport::waitFor(m_service->currentSync(), 30000));
        QCOMPARE(m_office->requests().first().updatedAfter, qint64(-30));
    }

    // manualSync: offline it does nothing; online it waits for the running
    // exchange instead of starting a second one.
    void manualSyncWaitsForTheRunningExchange()
    {
        m_env->isOnline.set(false);
        QVERIFY(m_service->manualSync().isFinished());
        QCOMPARE(m_office->requestCount(), 0);

        QVERIFY(queue({amount("at-quit")}));
        m_office->setAnswerDelay(300);
        // Back online: an exchange starts at once and takes its time.
        m_env->isOnline.set(true);
        QTRY_COMPARE(m_office->requestCount(), 1);
        VoidFuture manual = m_service->manualSync();
        QVERIFY(manual.isFinished());
        QVERIFY(m_service->currentSync().isFinished());
        QCOMPARE(m_office->requestCount(), 1);
        QCOMPARE(unsent(), 0);
        QVERIFY(m_service->isTimerActive());
    }

    // Rows a peer terminal sent are queued for the back office, one change each.
    void peerRowsAreQueuedForTheBackOffice()
    {
        const QJsonArray rows{QJsonObject{{"uuid", "o-1"}, {"comment", "a"}},
                              QJsonObject{{"uuid", "o-2"}, {"comment", "b"}}};
        m_service->insertMqttSync(QJsonObject{{"order", rows}}, QStringLiteral("order"));
        QTRY_COMPARE(m_db->scalar("SELECT COUNT(*) FROM mqtt_sync WHERE is_sync = 0"), 2);
        const QStringList entities = m_db->rows("SELECT entity_uuid || ' ' || name || ' ' || body FROM mqtt_sync");
        QCOMPARE(entities, QStringList({QStringLiteral("o-1 order {\"comment\":\"a\",\"uuid\":\"o-1\"}"),
                                        QStringLiteral("o-2 order {\"comment\":\"b\",\"uuid\":\"o-2\"}")}));
        QCOMPARE(m_db->scalar("SELECT COUNT(DISTINCT uuid) FROM mqtt_sync"), 2);
        QTRY_COMPARE(m_env->syncModel.rowCount(), 2);
    }

    // The payer's request: its discount of a line another terminal made, and
    // the payment, with that terminal's making of the line relayed from the
    // broker and still unsent. The back office takes a paying request's rows
    // of the receipt whatever their age: the older relayed row, sent after the
    // payer's own, laid the undiscounted price back under the payer's share.
    void aRelayedRowHeardBeforeThisTerminalsChangeGoesFirst()
    {
        const qint64 made = 1798667818;
        const qint64 paid = made + 1;
        const QJsonObject asMade{{"uuid", "line-1"},        {"receipt_uuid", "receipt-1"}, {"menu_id", 11},
                                 {"menu_price", 33333},     {"price", 33333},             {"total", 33333},
                                 {"quantity", 1},           {"created_at", made},         {"updated_at", made}};
        m_office->put(QStringLiteral("receipt"), QJsonObject{{"uuid", "receipt-1"}, {"order_uuid", "order-1"},
                                                             {"total_amount", 0}, {"is_paid", 0}, {"updated_at", made}});
        m_office->put(QStringLiteral("receipt_item"), asMade);
        Sync relayed;
        relayed.uuid = QStringLiteral("p-1");
        relayed.entity_uuid = QStringLiteral("line-1");
        relayed.name = QStringLiteral("receipt_item");
        relayed.body = asMade;
        QVERIFY(TestSupport::waitFor(m_env->syncModel.insertMqttSyncs({relayed})));
        ReceiptItem discounted;
        discounted.set_uuid(QStringLiteral("line-1"));
        discounted.set_discount_receipt(1666);
        discounted.set_price(31667);
        discounted.set_total(31667);
        discounted.set_created_at(made);
        discounted.set_updated_at(paid);
        QVERIFY(TestSupport::waitFor(m_env->syncModel.insertV2(&discounted)));
        Receipt receipt;
        receipt.set_uuid(QStringLiteral("receipt-1"));
        receipt.set_order_uuid(QStringLiteral("order-1"));
        receipt.set_is_paid(true);
        receipt.set_total_amount(31667);
        receipt.set_discount_amount(1666);
        receipt.set_updated_at(paid);
        QVERIFY(TestSupport::waitFor(m_env->syncModel.insertV2(&receipt)));

        QVERIFY(exchange());

        const QJsonObject held = m_office->row(QStringLiteral("receipt_item"), QStringLiteral("line-1"));
        QCOMPARE(held.value("price").toInteger(), 31667);
        QCOMPARE(held.value("total").toInteger(), 31667);
        QCOMPARE(held.value("discount_receipt").toInteger(), 1666);
        QCOMPARE(held.value("menu_price").toInteger(), 33333);
        QCOMPARE(m_office->refusals(), QStringList());
        const QJsonArray lines = sentRows(0, QStringLiteral("receipt_item"));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).toObject(), asMade);
    }

    // A peer's row newer than this terminal's change of it was heard after
    // that change: it goes after it, as the last word.
    void aRelayedRowNewerThanThisTerminalsChangeGoesLast()
    {
        Order local;
        local.set_uuid(QStringLiteral("order-1"));
        local.set_comment(QStringLiteral("here"));
        local.set_updated_at(1700000000);
        QVERIFY(TestSupport::waitFor(m_env->syncModel.insertV2(&local)));
        QVERIFY(TestSupport::waitFor(m_env->syncModel.insertMqttSyncs(
            {peerChange(QStringLiteral("p-1"), QStringLiteral("order-1"),
                        {{"uuid", "order-1"}, {"comment", "there"}, {"updated_at", 1700000001}})})));

        QVERIFY(exchange());

        const QJsonArray orders = sentRows(0, QStringLiteral("order"));
        QCOMPARE(orders.size(), 2);
        QCOMPARE(orders.at(0).toObject().value("comment").toString(), QStringLiteral("here"));
        QCOMPARE(orders.at(1).toObject().value("comment").toString(), QStringLiteral("there"));
    }

    // One received table on a real schema. Rows are given as JSON: "stored" is
    // written first, then "received"; "check" is a query whose one text value
    // must be "expected".
    void updateTableRules_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("fails");

        const QString order = QStringLiteral("{\"uuid\":\"o-1\",\"shift_uuid\":\"s-1\",\"comment\":\"%1\",\"updated_at\":%2}");
        const QString stored = QStringLiteral("[%1]").arg(order.arg("stored").arg(100));
        const QString commentOf = QStringLiteral("SELECT comment FROM `order` WHERE uuid = 'o-1'");
        QTest::newRow("document row, same time: taken") << "order" << stored
                                                        << QStringLiteral("[%1]").arg(order.arg("same").arg(100))
                                                        << commentOf << "same" << false;
        QTest::newRow("document row, newer: taken") << "order" << stored
                                                    << QStringLiteral("[%1]").arg(order.arg("newer").arg(101))
                                                    << commentOf << "newer" << false;
        QTest::newRow("document row, older: kept") << "order" << stored
                                                   << QStringLiteral("[%1]").arg(order.arg("older").arg(99))
                                                   << commentOf << "stored" << false;
        QTest::newRow("document row without time: kept")
            << "order" << stored << "[{\"uuid\":\"o-1\",\"shift_uuid\":\"s-1\",\"comment\":\"no time\"}]" << commentOf
            << "stored" << false;
        // One rule with the peer road's: a row without a time is older than any row with one.
        QTest::newRow("stored document row without time: gives way")
            << "order" << "[{\"uuid\":\"o-1\",\"shift_uuid\":\"s-1\",\"comment\":\"stored\"}]"
            << QStringLiteral("[%1]").arg(order.arg("newer").arg(101)) << commentOf << "newer" << false;
        QTest::newRow("document row, new uuid: inserted")
            << "order" << stored << QStringLiteral("[%1]").arg(order.arg("x").arg(1).replace("o-1", "o-2"))
            << "SELECT COUNT(*) || ' ' || group_concat(comment, ',') FROM `order`" << "2 stored,x" << false;
        QTest::newRow("document row lacking a column: stored value stays")
            << "order" << "[{\"uuid\":\"o-1\",\"shift_uuid\":\"s-1\",\"comment\":\"c\",\"number\":7,\"updated_at\":5}]"
            << "[{\"uuid\":\"o-1\",\"shift_uuid\":\"s-1\",\"updated_at\":6}]"
            << "SELECT ifnull(comment, 'null') || ifnull(number, 'null') || ' ' || updated_at FROM `order`" << "c7 6"
            << false;
        // An unpaid order echoed with a few columns stays unpaid and open.
        const QString unpaid = QStringLiteral(
            "[{\"uuid\":\"o-1\",\"shift_uuid\":\"s-1\",\"table_id\":3,\"number\":1005,\"status\":\"cooking\","
            "\"is_closed\":0,\"is_paid\":0,\"is_printed_predcheck\":1,\"comment\":\"stored\",\"number_guests\":2,"
            "\"created_by\":1,\"created_at\":90,\"updated_at\":100}]");
        const QString orderColumns = QStringLiteral(
            "SELECT shift_uuid || '|' || table_id || '|' || number || '|' || status || '|' || is_closed || '|' || is_paid "
            "|| '|' || is_printed_predcheck || '|' || comment || '|' || number_guests || '|' || created_by || '|' || "
            "created_at || '|' || updated_at || '|' || ifnull(deleted_at, 'null') FROM `order`");
        QTest::newRow("partial document row: the rest as stored")
            << "order" << unpaid << "[{\"uuid\":\"o-1\",\"number\":1005,\"comment\":\"echoed\",\"updated_at\":101}]"
            << orderColumns << "s-1|3|1005|cooking|0|0|1|echoed|2|1|90|101|null" << false;
        QTest::newRow("partial document row without time: kept whole")
            << "order" << unpaid << "[{\"uuid\":\"o-1\",\"number\":1005,\"comment\":\"echoed\"}]" << orderColumns
            << "s-1|3|1005|cooking|0|0|1|stored|2|1|90|100|null" << false;
        QTest::newRow("new document row: lacking columns take their defaults")
            << "order" << "[]" << "[{\"uuid\":\"o-2\",\"shift_uuid\":\"s-1\",\"number\":1,\"updated_at\":1}]"
            << "SELECT status || '|' || is_closed || '|' || is_paid || '|' || ifnull(comment, 'null') FROM `order`"
            << "created|0|0|null" << false;
        QTest::newRow("reference row lacking a column: stored value stays")
            << "department" << "[{\"id\":1,\"name\":\"Кухня\",\"created_at\":5}]" << "[{\"id\":1,\"name\":\"Бар\"}]"
            << "SELECT name || ' ' || ifnull(created_at, 'null') FROM department" << "Бар 5" << false;
        QTest::newRow("reference row: a null sent is written")
            << "department" << "[{\"id\":1,\"name\":\"Кухня\",\"created_at\":5}]"
            << "[{\"id\":1,\"name\":\"Бар\",\"created_at\":null}]"
            << "SELECT name || ' ' || ifnull(created_at, 'null') FROM department" << "Бар null" << false;
        QTest::newRow("new reference row: lacking columns take their defaults")
            << "order_status" << "[]" << "[{\"id\":4,\"name\":\"cooking\"}]"
            << "SELECT name || ' ' || is_active || ' ' || ifnull(title, 'null') FROM order_status" << "cooking 1 null"
            << false;
        QTest::newRow("rows of one answer carrying different columns")
            << "department" << "[{\"id\":1,\"name\":\"Кухня\",\"created_at\":5}]"
            << "[{\"id\":2,\"name\":\"Бар\"},{\"id\":1,\"created_at\":6},{\"id\":3,\"name\":\"Зал\","
               "\"created_at\":7},{\"id\":2,\"created_at\":8},{\"id\":1,\"name\":\"Цех\"}]"
            << "SELECT group_concat(id || ' ' || name || ' ' || ifnull(created_at, 'null'), ', ') FROM "
               "(SELECT * FROM department ORDER BY id)"
            << "1 Цех 6, 2 Бар 8, 3 Зал 7" << false;
        QTest::newRow("rows of as many keys, one no column")
            << "department" << "[]"
            << "[{\"id\":1,\"name\":\"a\",\"not_a_column\":1},{\"id\":2,\"name\":\"b\"},"
               "{\"id\":3,\"name\":\"c\",\"created_at\":7},{\"id\":1,\"not_a_column\":2,\"created_at\":9}]"
            << "SELECT group_concat(id || ' ' || name || ' ' || ifnull(created_at, 'null'), ', ') FROM "
               "(SELECT * FROM department ORDER BY id)"
            << "1 a 9, 2 b null, 3 c 7" << false;
        QTest::newRow("unknown keys ignored") << "department" << "[]"
                                              << "[{\"id\":1,\"name\":\"Бар\",\"not_a_column\":1}]"
                                              << "SELECT name FROM department" << "Бар" << false;
        QTest::newRow("quotes, true, false and null")
            << "menu" << "[]"
            << "[{\"id\":1,\"uuid\":\"m\",\"name\":\"it's\",\"price\":5,\"is_bulk\":true,\"is_active\":false, \"is_free_price\":false,\"sort_position\":1,\"created_at\":1,\"updated_at\":1,\"vat\":null}]"
            << "SELECT name || '|' || is_bulk || is_active || '|' || typeof(vat) FROM menu" << "it's|10|null" << false;
        // Text columns keep what was bound: 5 for a whole number, 2.5 for another.
        QTest::newRow("whole numbers as integers")
            << "kkt" << "[]" << "[{\"uuid\":\"k\",\"name\":5.0,\"type\":2.5,\"data\":true,\"serial_number\":-3}]"
            << "SELECT name || '|' || type || '|' || data || '|' || serial_number FROM kkt" << "5|2.5|1|-3" << false;
        QTest::newRow("objects and arrays as compact JSON")
            << "kkt" << "[]" << "[{\"uuid\":\"k\",\"data\":{\"ip\":\"10.0.0.2\",\"port\":5555},\"taxation_types\":[\"osn\", \"usn\"]}]"
            << "SELECT data || ' ' || taxation_types FROM kkt" << "{\"ip\":\"10.0.0.2\",\"port\":5555} [\"osn\",\"usn\"]"
            << false;
        QTest::newRow("config replaced by key")
            << "config" << "[{\"key\":\"point\",\"value\":\"{\\\"id\\\":1}\"}]" << "[{\"key\":\"point\",\"value\":\"{\\\"id\\\":2}\"}]"
            << "SELECT COUNT(*) || ' ' || value FROM config WHERE key = 'point'" << "1 {\"id\":2}" << false;
        QTest::newRow("table named by a keyword") << "table" << "[]"
                                                  << "[{\"id\":9,\"hall_id\":1,\"name\":\"9\",\"x\":0,\"y\":0,\"width\":1, \"height\":1,\"shape\":\"round\",\"max_guests\":2}]"
                                                  << "SELECT name FROM `table`" << "9" << false;
        QTest::newRow("empty array: nothing") << "department" << "[]" << "[]" << "SELECT COUNT(*) FROM department"
                                              << "0" << false;
        QTest::newRow("not a synchronised table: nothing")
            << "sync" << "[]" << "[{\"uuid\":\"x\",\"entity_uuid\":\"e\",\"name\":\"n\",\"body\":\"{}\",\"is_sync\":0}]"
            << "SELECT COUNT(*) FROM sync" << "0" << false;
        QTest::newRow("third of five rows refused: the other four kept")
            << "department" << "[]"
            << "[{\"id\":1,\"name\":\"a\"},{\"id\":2,\"name\":\"b\"},{\"id\":3},{\"id\":4,\"name\":\"d\"},{\"id\":5,\"name\":\"e\"}]"
            << "SELECT group_concat(id) FROM department" << "1,2,4,5" << false;
    }
    void updateTableRules()
    {
        QFETCH(QString, table);
        QFETCH(QString, stored);
        QFETCH(QString, received);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        QFETCH(bool, fails);
        QVERIFY(m_db->exec("DELETE FROM kkt") && m_db->exec("DELETE FROM config WHERE key = 'point'"));
        const QJsonArray before = QJsonDocument::fromJson(stored.toUtf8()).array();
        const QJsonArray rows = QJsonDocument::fromJson(received.toUtf8()).array();
        QCOMPARE(QJsonDocument::fromJson(received.toUtf8()).isArray(), true);
        TestSupport::LogCapture log;

        QFuture<bool> written = QtConcurrent::run([this, table, before, rows] {
            m_service->updateTable(table, before);
            try {
                m_service->updateTable(table, rows);
                return true;
            } catch (const AppException &e) {
                return e.message() != AppException().message();
            }
        });
        QVERIFY(TestSupport::waitFor(written));
        QCOMPARE(written.result(), !fails);
        QCOMPARE(m_db->rows(check).value(0), expected);
        if (fails) {
            bool logged = false;
            for (const TestSupport::LogCapture::Line &line : log.lines(Logger::Critical))
                logged = logged || line.text.contains(QStringLiteral("NOT NULL"));
            QVERIFY(logged);
        }
    }

    // The rows that changed the table are answered: a row as stored (this
    // terminal's own row coming back) or older than it changes nothing.
    void updateTableAnswersTheChangedRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("changed");
        const QString order = QStringLiteral("{\"uuid\":\"%1\",\"shift_uuid\":\"s-1\",\"comment\":\"%2\",\"updated_at\":%3}");
        QTest::newRow("document as stored") << "order" << order.arg("o-1", "c").arg(5) << 0;
        QTest::newRow("document newer") << "order" << order.arg("o-1", "d").arg(6) << 1;
        QTest::newRow("document changed at the same time") << "order" << order.arg("o-1", "d").arg(5) << 1;
        QTest::newRow("document older") << "order" << order.arg("o-1", "d").arg(4) << 0;
        QTest::newRow("document new") << "order" << order.arg("o-2", "c").arg(5) << 1;
        QTest::newRow("reference as stored") << "department" << "{\"id\":1,\"name\":\"a\"}" << 0;
        QTest::newRow("reference changed") << "department" << "{\"id\":1,\"name\":\"b\"}" << 1;
    }
    void updateTableAnswersTheChangedRows()
    {
        QFETCH(QString, table);
        QFETCH(QString, received);
        QFETCH(int, changed);
        const QJsonArray stored{table == QLatin1String("order")
                                    ? QJsonObject{{"uuid", "o-1"}, {"shift_uuid", "s-1"}, {"comment", "c"}, {"updated_at", 5}}
                                    : QJsonObject{{"id", 1}, {"name", "a"}}};
        const QJsonArray rows{QJsonDocument::fromJson(received.toUtf8()).object()};
        QFuture<QList<qsizetype>> written = QtConcurrent::run([this, table, stored, rows] {
            return QList<qsizetype>{m_service->updateTable(table, stored).size(),
                                    m_service->updateTable(table, rows).size()};
        });
        QVERIFY(TestSupport::waitFor(written));
        QCOMPARE(written.result(), (QList<qsizetype>{1, changed}));
    }

    // The terminal keeps PINs only as digests: a received PIN, as text or as
    // a JSON number, is stored as one, a received digest as it is.
    void receivedPinsAreStoredAsDigests()
    {
        const QString digest = PinDigest::digest(QStringLiteral("2222"));
        const QJsonArray users{QJsonObject{{"id", 1}, {"firstname", "Анна"}, {"pin", "1111"}, {"is_active", 1}},
                               QJsonObject{{"id", 2}, {"firstname", "Борис"}, {"pin", digest}, {"is_active", 1}},
                               QJsonObject{{"id", 3}, {"firstname", "Вера"}, {"pin", ""}, {"is_active", 1}},
                               QJsonObject{{"id", 4}, {"firstname", "Глеб"}, {"pin", 3333}, {"is_active", 1}}};
        QFuture<void> written = QtConcurrent::run([this, users] { m_service->updateTable("user_general", users); });
        QVERIFY(TestSupport::waitFor(written));
        written.waitForFinished();
        const QStringList pins = m_db->rows("SELECT ifnull(pin, 'null') FROM user_general ORDER BY id");
        QCOMPARE(pins.size(), 4);
        QVERIFY(PinDigest::isDigest(pins.at(0)));
        QVERIFY(PinDigest::matches(QStringLiteral("1111"), pins.at(0)));
        QCOMPARE(pins.at(1), digest);
        QCOMPARE(pins.at(2), QString());
        QVERIFY2(PinDigest::isDigest(pins.at(3)), qPrintable(pins.at(3)));

        // The login finds each by the code typed on the keypad.
        QVERIFY(TestSupport::waitFor(m_env->userModel.update()));
        QCOMPARE(m_env->userModel.byPinCode(QStringLiteral("3333")).id, 4);
        QCOMPARE(m_env->userModel.byPinCode(QStringLiteral("1111")).id, 1);
        QCOMPARE(m_db->rows("SELECT pin FROM user_general WHERE id = 4"), QStringList{pins.at(3)});
    }

    // Each answer repeats the interval before it: a user heard again with the same code keeps its
    // stored digest and changes nothing, and the code is not digested again; a new code is.
    void aUserHeardAgainIsNotDigestedAgain()
    {
        const auto users = [](const QJsonValue &first) {
            return QJsonArray{QJsonObject{{"id", 11}, {"firstname", "Дина"}, {"pin", first}, {"is_active", 1}},
                              QJsonObject{{"id", 12}, {"firstname", "Ефим"}, {"pin", 4646}, {"is_active", 1}}};
        };
        const auto write = [this](const QJsonArray &rows) {
            QFuture<qsizetype> written =
                QtConcurrent::run([this, rows] { return m_service->updateTable("user_general", rows).size(); });
            return TestSupport::waitFor(written) ? written.result() : qsizetype(-1);
        };
        QCOMPARE(write(users("4545")), 2);
        const QStringList stored = m_db->rows("SELECT pin FROM user_general WHERE id IN (11, 12) ORDER BY id");
        const qint64 digested = PinDigest::derivations();

        QCOMPARE(write(users("4545")), 0);
        QCOMPARE(PinDigest::derivations(), digested);
        QCOMPARE(m_db->rows("SELECT pin FROM user_general WHERE id IN (11, 12) ORDER BY id"), stored);

        QCOMPARE(write(users("4747")), 1);
        QCOMPARE(PinDigest::derivations(), digested + 1);
        const QStringList changed = m_db->rows("SELECT pin FROM user_general WHERE id IN (11, 12) ORDER BY id");
        QVERIFY(PinDigest::matches(QStringLiteral("4747"), changed.at(0)));
        QCOMPARE(changed.at(1), stored.at(1));
    }

    void placeholders()
    {
        QCOMPARE(HttpSyncDBService::sqlPlaceholder(3, 2), QStringLiteral("(?,?,?),(?,?,?)"));
        QCOMPARE(HttpSyncDBService::sqlPlaceholder(1, 1), QStringLiteral("(?)"));
        QCOMPARE(HttpSyncDBService::sqlPlaceholder(3, 0), QString());
        QCOMPARE(HttpSyncDBService::syncTables().size(), 44);
        QVERIFY(HttpSyncDBService::syncTables().indexOf("order") < HttpSyncDBService::syncTables().indexOf("order_screen_app"));
        QCOMPARE(HttpSyncDBService::tableColumnNames("migrations"), QStringList());
    }
};

QTEST_MAIN(tst_HttpSyncDBService)
#include "tst_httpsyncdbservice.moc"
