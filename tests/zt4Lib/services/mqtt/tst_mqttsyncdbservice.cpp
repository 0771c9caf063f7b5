#include "support/Barriers.h"
#include "support/CuttableLink.h"
#include "support/MigratedPointDatabase.h"
#include "support/MosquittoBroker.h"
#include "support/OrderFixtures.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"
#include "support/TestSupport.h"

#include "env/AppEnv.h"
#include "records/Sync.h"
#include "services/contact/ContactWatch.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/mqtt/TerminalKey.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include <mosquitto.h>

using TestSupport::MosquittoBroker;

namespace {

const QString kDomain = QStringLiteral("demo");
constexpr int kPointId = 5;
const QString kPointTopic = QStringLiteral("demo/point/5");
constexpr int kDebounceMs = 400;

// One terminal: its environment, query factory and exchange.
struct Terminal
{
    Terminal(const QString &uuid, bool master, const MosquittoBroker &broker)
    {
        env.terminalUuid.set(uuid);
        env.domain.set(kDomain);
        env.modelsLoading = false;
        env.pointConfig.set(PointConfig(QJsonObject{{"id", kPointId}}));
        // "aaaa" is named by the back office (its user id), "bbbb" not yet.
        QJsonObject terminal{{"name", "Касса " + uuid}, {"is_master", master}};
        if (uuid == QLatin1String("aaaa"))
            terminal.insert("user_id", 7);
        env.terminalConfig.set(TermianlConfig(terminal));
        env.mqttConfig.set(config(broker, true));
        service = std::make_unique<MqttSyncDBService>(&env, &logic);
        service->setHeartbeatInterval(200);
        service->setDebounceInterval(kDebounceMs);
    }

    // The broker itself, or what stands in front of it when a port is given.
    static MqttConfig config(const MosquittoBroker &broker, bool enabled, quint16 port = 0)
    {
        return MqttConfig(QJsonObject{{"enabled", enabled},
                                      {"host", "127.0.0.1"},
                                      {"port", port ? port : broker.port()},
                                      {"login", broker.user()},
                                      {"password", broker.password()},
                                      {"offline_check_timeout", 300}});
    }

    void publish(const QList<Sync> &syncs)
    {
        QVERIFY(QMetaObject::invokeMethod(service.get(), "publish", Q_ARG(QList<Sync>, syncs)));
    }

    AppEnv env;
    LogicService logic{&env};
    std::unique_ptr<MqttSyncDBService> service;
};

Sync change(const QString &table, const QString &entity, const QJsonObject &body, bool synced = false)
{
    Sync sync;
    sync.entity_uuid = entity;
    sync.name = table;
    sync.body = body;
    sync.is_sync = synced;
    return sync;
}

// A plain client of the broker that records everything of the point.
struct Observer
{
    explicit Observer(const MosquittoBroker &broker)
    {
        client.setPort(broker.port());
        client.setUsername(broker.user());
        client.setPassword(broker.password());
        QObject::connect(&client, &MqttClient::messageReceived, &client,
                         [this](const MqttMessage &message) { messages.append(message); });
    }

    bool start()
    {
        client.connectToHost();
        return QTest::qWaitFor([&] { return client.state() == MqttClient::State::Connected; }, 30000)
            && client.subscribe(kPointTopic + "/#", 1);
    }

    QList<QJsonObject> on(const QString &topic, const QString &from = QString()) const
    {
        QList<QJsonObject> list;
        for (const MqttMessage &message : messages) {
            const QJsonObject object = PointKeys::said(message.payload);
            if (message.topic == topic && (from.isNull() || object.value("from").toString() == from))
                list.append(object);
        }
        return list;
    }

    MqttClient client;
    QList<MqttMessage> messages;
};

} // namespace

// Two terminals on one real broker: batches, heartbeats, confirmations, a
// broker restart and the switch.
class TestMqttSyncDBService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<MosquittoBroker> m_broker;
    std::unique_ptr<SyncDbBackOffice> m_office;
    std::unique_ptr<Terminal> m_a;
    std::unique_ptr<Terminal> m_b;
    std::unique_ptr<Observer> m_observer;
    // Outlives the terminals, whose network threads tell it.
    std::unique_ptr<ContactWatch> m_watch;

    bool startAll()
    {
        m_a->service->run();
        m_b->service->run();
        return QTest::qWaitFor([&] { return m_a->service->isConnected() && m_b->service->isConnected(); }, 30000)
            && m_observer->start();
    }

    static int count(const MqttDeviceModel *model) { return model->rowCount(); }

    // The observer's own probe comes back after everything the broker handed it before: the
    // broker writes to each client in order. Off the point's topics, no terminal hears it.
    bool observerHeardAllBefore()
    {
        const QString probe = kDomain + QStringLiteral("/probe");
        const qsizetype before = m_observer->messages.size();
        if (!m_observer->client.subscribe(probe, 1) || !m_observer->client.publish(probe, "probe", 1))
            return false;
        return QTest::qWaitFor(
            [&] {
                for (qsizetype i = before; i < m_observer->messages.size(); ++i) {
                    if (m_observer->messages.at(i).topic == probe)
                        return true;
                }
                return false;
            },
            30000);
    }

    // Each terminal's key carried to the back office by its exchange, and both handed on to both.
    // A change of an order queued for the back office, as a flow writes it.
    bool queue(const QString &uuid, const QJsonObject &body, bool sent = false) const
    {
        return m_db->exec(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync, updated_by, updated_at) "
                                         "VALUES (?, ?, 'order', ?, ?, 0, 1700000600)"),
                          {uuid, body.value("uuid").toString(),
                           QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), sent ? 1 : 0});
    }

    // A on the broker through the link, the observer listening.
    bool connectThrough(TestSupport::CuttableLink &link)
    {
        if (!link.open())
            return false;
        m_a->env.mqttConfig.set(Terminal::config(*m_broker, true, link.port()));
        if (!m_observer->start())
            return false;
        m_a->service->run();
        return QTest::qWaitFor([this] { return m_a->service->isConnected(); }, 30000);
    }

    bool introduce()
    {
        const auto exchange = [this](Terminal &terminal, int keys) {
            return PointKeys::exchange(terminal.env, terminal.service.get(), m_office->port(),
                                       m_office->tokenFor(terminal.env.terminalUuid.value()), keys);
        };
        return exchange(*m_a, 1) && exchange(*m_b, 2) && exchange(*m_a, 2);
    }

private:
    // Heartbeats 0 to count (the last one at QoS 1, the rest at 0) sent from a thread of its own,
    // so that only the receiving side is counted on this one.
    std::thread flood(int count, const std::function<std::string(int)> &bodyOf)
    {
        return std::thread([port = m_broker->port(), user = m_broker->user().toStdString(),
                            password = m_broker->password().toStdString(), count, bodyOf]() {
            mosquitto *mosq = mosquitto_new(nullptr, true, nullptr);
            mosquitto_username_pw_set(mosq, user.c_str(), password.c_str());
            if (mosquitto_connect(mosq, "127.0.0.1", port, 60) != MOSQ_ERR_SUCCESS)
                return;
            const std::string topic = (kPointTopic + "/heartbeat").toStdString();
            for (int i = 0; i <= count; ++i) {
                const std::string body = bodyOf(i);
                mosquitto_publish(mosq, nullptr, topic.c_str(), int(body.size()), body.data(), i < count ? 0 : 1, false);
                mosquitto_loop(mosq, 0, 1);
            }
            // Until every message has left.
            for (int i = 0; i < 3000 && mosquitto_want_write(mosq); ++i)
                mosquitto_loop(mosq, 10, 1);
            mosquitto_disconnect(mosq);
            mosquitto_destroy(mosq);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        TestSupport::enterTestMode();
    }

    void init()
    {
        m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
        QVERIFY(m_db->isValid());
        m_broker = std::make_unique<MosquittoBroker>();
        QVERIFY(m_broker->start());
        // A is not a master, B is.
        m_a = std::make_unique<Terminal>(QStringLiteral("aaaa"), false, *m_broker);
        m_b = std::make_unique<Terminal>(QStringLiteral("bbbb"), true, *m_broker);
        m_observer = std::make_unique<Observer>(*m_broker);
        m_office = std::make_unique<SyncDbBackOffice>();
        QVERIFY(introduce());
    }

    void cleanup()
    {
        m_observer.reset();
        m_a.reset();
        m_b.reset();
        m_office.reset();
        m_watch.reset();
        TestSupport::settlePoolWork();
        m_broker.reset();
        m_db.reset();
    }

    // The back office hands the point's keys on: when the one it names as this terminal's is
    // another, the terminal says so (its messages prove nothing to its peers), until the row holds
    // its own key or none. A support instance acts as another terminal, whose key is not its own.
    void aKeyHandedOnForAnotherIsTold_data()
    {
        QTest::addColumn<QString>("handedOn"); // "own", "other", "none"
        QTest::addColumn<bool>("support");
        QTest::addColumn<bool>("refused");
        QTest::newRow("its own key") << "own" << false << false;
        QTest::newRow("another key") << "other" << false << true;
        QTest::newRow("none, retired") << "none" << false << false;
        QTest::newRow("another key, to a support instance") << "other" << true << false;
    }

    void aKeyHandedOnForAnotherIsTold()
    {
        QFETCH(QString, handedOn);
        QFETCH(bool, support);
        QFETCH(bool, refused);
        Terminal &a = *m_a;
        a.env.isSupportMode.set(support);
        QSignalSpy told(a.service.get(), &MqttSyncDBService::keyRefusedChanged);
        const auto hand = [&](const QString &value) {
            QVERIFY(m_db->exec("INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)", {"terminal_key:aaaa", value}));
            a.service->tableSynced(QStringLiteral("config"));
        };
        // First another key, so that every row changes what the terminal says or leaves it be.
        hand(QString::fromLatin1(QByteArray(32, 'x').toBase64()));
        // The key is read on the pool, which a loaded machine may keep busy for seconds.
        QTRY_COMPARE_WITH_TIMEOUT(a.service->keyRefused(), !support, 30000);
        const QString own = QString::fromLatin1(TerminalKey::ofDataFolder()->publicKey().toBase64());
        hand(handedOn == QLatin1String("own") ? own
             : handedOn == QLatin1String("other") ? QString::fromLatin1(QByteArray(32, 'y').toBase64())
                                                  : QStringLiteral(""));
        QTRY_COMPARE_WITH_TIMEOUT(a.service->keyRefused(), refused, 30000);
        TestSupport::settlePoolWork();
        QCOMPARE(a.service->keyRefused(), refused);
        QCOMPARE(told.size(), (support ? 0 : 1) + (!support && !refused ? 1 : 0));
    }

    // A burst over three tables leaves as one message a debounce after the
    // last change; two changes of one order are merged, a synced change is
    // left out. The peer applies it; the sender does not apply its own.
    void burstLeavesAsOneMergedMessage()
    {
        QVERIFY(startAll());
        QSignalSpy aHttp(m_a->service.get(), &MqttSyncDBService::needHttpSync);
        QSignalSpy bHttp(m_b->service.get(), &MqttSyncDBService::needHttpSync);
        const QString order = OrderFixtures::makeOrder(1).uuid;
        const QJsonObject base{
            {"uuid", order}, {"shift_uuid", OrderFixtures::makeOrder(1).shift_uuid}, {"created_at", 1700000001}};
        QJsonObject first = base;
        first.insert("updated_at", 1700000200);
        first.insert("comment", "первый");
        QJsonObject second = base;
        second.insert("updated_at", 1700000300);
        second.insert("number_guests", 4);
        QJsonObject third = base;
        third.insert("updated_at", 1700000300);
        third.insert("comment", "второй");

        // Announced in one turn of the event loop, as a flow's writes are: no debounce can end
        // between them, however loaded the machine (when it ends: batchNeverLeavesBeforeTheDebounce).
        m_a->publish({change("order", order, first), change("receipt", "r1", {{"uuid", "r1"}, {"total", 100}})});
        m_a->publish({change("order", order, second), change("tap", "t1", {{"id", "1"}})});
        m_a->publish({change("order", order, third), change("receipt", "r2", {{"uuid", "r2"}}, true)});

        QTRY_COMPARE(m_observer->on(kPointTopic).size(), 1);
        const QJsonObject message = m_observer->on(kPointTopic).first();
        QCOMPARE(message.value("from").toString(), QStringLiteral("tr-aaaa"));
        QVERIFY(!message.contains("message_uuid"));
        const QJsonObject content = message.value("content").toObject();
        QCOMPARE(content.keys(), QStringList({"order", "receipt", "tap"}));
        QCOMPARE(content.value("receipt").toArray().size(), 1);
        QJsonObject merged = base;
        merged.insert("updated_at", 1700000300);
        merged.insert("comment", "второй");
        merged.insert("number_guests", 4);
        QCOMPARE(content.value("order").toArray(), QJsonArray{merged});

        // Applied by the peer only; the master peer confirms, with an empty uuid.
        QTRY_COMPARE(bHttp.size(), 1);
        QCOMPARE(bHttp.first().at(1).toString(), QStringLiteral("order"));
        QTRY_VERIFY(m_db->has("order", "uuid", order));
        QCOMPARE(m_db->scalar("SELECT number_guests FROM `order` WHERE uuid = ?", {order}), 4);
        QTRY_COMPARE(m_observer->on(kPointTopic + "/confirm").size(), 1);
        QCOMPARE(m_observer->on(kPointTopic + "/confirm").first(), QJsonObject({{"from", "tr-bbbb"}, {"message_uuid", ""}}));
        // A later change of each: a second message of the burst reaches the observer before A's, and
        // A heard its own message before B's.
        m_a->publish({change("order", "o-after-a", {{"uuid", "o-after-a"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        m_b->publish({change("order", "o-after-b", {{"uuid", "o-after-b"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_COMPARE(m_observer->on(kPointTopic, "tr-aaaa").size(), 2);
        QCOMPARE(m_observer->on(kPointTopic, "tr-aaaa").last().value("content").toObject().value("order").toArray(),
                 QJsonArray({QJsonObject{{"uuid", "o-after-a"}, {"shift_uuid", "s"}, {"updated_at", 1}}}));
        QTRY_COMPARE(aHttp.size(), 1);
        QCOMPARE(aHttp.first().at(0).toJsonObject().value("order")[0]["uuid"].toString(), QStringLiteral("o-after-b"));
    }

    // A reader of the previous build (a kitchen, packing or queue display, whoever reads
    // confirmations, a terminal before the seal) parses every payload a terminal publishes as it
    // is: one compact JSON object with the members it knows, the seal one member more.
    void aReaderOfThePreviousBuildReadsEveryMessage()
    {
        QVERIFY(startAll());
        const QString heartbeat = kPointTopic + "/heartbeat";
        const QString confirm = kPointTopic + "/confirm";
        m_a->publish({change("order", "o1", {{"uuid", "o1"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        const auto heard = [this](const QString &topic, const QString &from) {
            return !m_observer->on(topic, from).isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(heard(kPointTopic, "tr-aaaa") && heard(confirm, "tr-bbbb") && heard(heartbeat, "tr-aaaa")
                                     && heard(heartbeat, "tr-bbbb"),
                                 30000);
        for (const MqttMessage &message : std::as_const(m_observer->messages)) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(message.payload, &error);
            QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), message.payload.left(120).constData());
            QCOMPARE(document.toJson(QJsonDocument::Compact).size(), message.payload.size());
            const QJsonObject object = document.object();
            const QString from = object.value("from").toString();
            QVERIFY(from == QLatin1String("tr-aaaa") || from == QLatin1String("tr-bbbb"));
            if (message.topic == kPointTopic) {
                QVERIFY(object.value("content").toObject().value("order").isArray());
            } else if (message.topic == heartbeat) {
                QCOMPARE(object.value("type").toString(), QStringLiteral("terminal"));
                QCOMPARE(QStringLiteral("tr-") + object.value("uuid").toString(), from);
                QCOMPARE(object.value("name").toString(), QStringLiteral("Касса ") + from.mid(3));
                QVERIFY(object.value("is_master").isBool());
            } else {
                QCOMPARE(message.topic, confirm);
                QVERIFY(object.value("message_uuid").isString());
            }
        }
    }

    // The batch never leaves before its debounce is over: a reference of the debounce's interval,
    // started just before the change, has fired when the observer hears the batch. Each change is
    // made when the debounce would end 10 ms past a 200 ms step of the monotonic clock, where a
    // coarse timer would round its expiry down to the step and let the batch go 10 ms early.
    void batchNeverLeavesBeforeTheDebounce()
    {
        QVERIFY(startAll());
        // What the connection reads of missed changes leaves at once, and a change made meanwhile
        // with it: read first.
        QVERIFY(TestSupport::settleEventLoop());
        for (int burst = 0; burst < 3; ++burst) {
            QDeadlineTimer phase(1000);
            while ((QDeadlineTimer::current().deadline() + kDebounceMs) % 200 != 10 && !phase.hasExpired()) {
            }
            const qsizetype heard = m_observer->on(kPointTopic).size();
            TestSupport::ReferenceTimer debounce(kDebounceMs);
            const QMetaObject::Connection arrival = connect(
                &m_observer->client, &MqttClient::messageReceived, this, [&](const MqttMessage &message) {
                    if (message.topic == kPointTopic)
                        debounce.mark();
                });
            m_a->publish({change("order", QStringLiteral("o%1").arg(burst), {{"uuid", "o"}, {"updated_at", burst}})});
            QTRY_VERIFY_WITH_TIMEOUT(m_observer->on(kPointTopic).size() > heard, 30000);
            disconnect(arrival);
            QVERIFY2(debounce.firedBeforeMark(), qPrintable(QStringLiteral("burst %1").arg(burst)));
        }
    }

    // A burst that never pauses for a debounce still leaves, batch by batch, each within the
    // longest wait after its first change: its changes are not held until the burst ends. A change
    // comes at each round of a precise timer a quarter of the debounce, started before the first
    // change, so the debounce, started anew with each, never runs out; the burst goes on past its
    // first batch. That batch holds every change made before a reference a little shorter than the
    // longest wait, started just before the first change, and none made after one a little longer,
    // started just after it (the longest wait's timer is coarse, 5 % either way).
    void aBurstWithoutPauseLeavesWithinTheLongestWait()
    {
        constexpr int kLongestMs = 1200;
        m_a->service->setLongestBatchInterval(kLongestMs);
        QVERIFY(startAll());
        QVERIFY(TestSupport::settleEventLoop());
        const auto uuid = [](int i) { return QStringLiteral("burst-%1").arg(i); };
        int made = 0;
        const auto makeOne = [&] {
            m_a->publish({change("order", uuid(made), {{"uuid", uuid(made)}})});
            ++made;
        };
        // The uuids of each batch A sent, in the order heard.
        const auto batches = [this] {
            QList<QStringList> list;
            for (const QJsonObject &message : m_observer->on(kPointTopic, QStringLiteral("tr-aaaa"))) {
                QStringList uuids;
                for (const QJsonValue &row : message.value("content").toObject().value("order").toArray())
                    uuids << row.toObject().value("uuid").toString();
                list << uuids;
            }
            return list;
        };
        int madeBeforeShorter = -1;
        int madeBeforeLonger = -1;
        QTimer shorter;
        QTimer longer;
        QTimer tick;
        for (QTimer *timer : {&shorter, &longer, &tick})
            timer->setTimerType(Qt::PreciseTimer);
        shorter.setSingleShot(true);
        longer.setSingleShot(true);
        connect(&shorter, &QTimer::timeout, this, [&] { madeBeforeShorter = made; });
        connect(&longer, &QTimer::timeout, this, [&] { madeBeforeLonger = made; });
        connect(&tick, &QTimer::timeout, this, makeOne);
        shorter.start(kLongestMs * 9 / 10);
        tick.start(kDebounceMs / 4);
        makeOne();
        longer.start(kLongestMs * 11 / 10);
        QTRY_VERIFY_WITH_TIMEOUT(
            madeBeforeShorter >= 0 && madeBeforeLonger >= 0 && !batches().isEmpty() && made > batches().first().size(),
            30000);
        tick.stop();
        const QStringList first = batches().first();
        QVERIFY2(first.size() >= madeBeforeShorter && first.size() <= madeBeforeLonger,
                 qPrintable(QStringLiteral("%1 changes, %2 made before the shorter reference, %3 before the longer")
                                .arg(first.size())
                                .arg(madeBeforeShorter)
                                .arg(madeBeforeLonger)));
        for (int i = 0; i < first.size(); ++i)
            QCOMPARE(first.at(i), uuid(i));
        // What the burst made after it leaves in later batches.
        QSet<QString> sent;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                sent.clear();
                for (const QStringList &batch : batches())
                    sent.unite(QSet<QString>(batch.cbegin(), batch.cend()));
                return sent.size() == made;
            }(),
            30000);
        QVERIFY(batches().size() >= 2);
    }

    // Only a master confirms, and only what a terminal of the point proved: a stranger's message
    // with a uuid and a payload that is no message are confirmed by nobody, applied nowhere.
    void confirmationsOnlyFromMaster()
    {
        QVERIFY(startAll());
        const QString confirm = kPointTopic + "/confirm";
        // From B (a master) to A (not one): nobody confirms. A, once it stored it, had confirmed it
        // before what it says next.
        m_b->publish({change("order", "o1", {{"uuid", "o1"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_COMPARE(m_observer->on(kPointTopic, "tr-bbbb").size(), 1);
        QTRY_VERIFY(m_db->has("order", "uuid", "o1"));

        QSignalSpy bHttp(m_b->service.get(), &MqttSyncDBService::needHttpSync);
        const QByteArray stranger = R"({"from":"tr-zzzz","message_uuid":"m-1","content":{"order":[{"uuid":"o-z"}]}})";
        QVERIFY(m_observer->client.publish(kPointTopic, stranger, 1));
        QVERIFY(m_observer->client.publish(kPointTopic + "/orders", "not json", 1));
        // From A: B confirms it, once, and it is the only one confirmed. B takes what it hears in
        // order: its confirmation of A's message and its storing come after what B did of the rest.
        m_a->publish({change("order", "o2", {{"uuid", "o2"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_COMPARE(m_observer->on(kPointTopic, "tr-aaaa").size(), 1);
        // A's message carries no uuid: its confirmation names none.
        QTRY_VERIFY(m_observer->on(confirm, "tr-bbbb").contains(QJsonObject{{"from", "tr-bbbb"}, {"message_uuid", ""}}));
        QCOMPARE(m_observer->on(confirm).size(), 1);
        QCOMPARE(m_observer->on(confirm).first().value("from").toString(), QStringLiteral("tr-bbbb"));
        QTRY_VERIFY(m_db->has("order", "uuid", "o2"));
        QTRY_COMPARE(bHttp.size(), 1);
        QVERIFY(TestSupport::runQueuedBefore(m_b->service.get()));
        QCOMPARE(m_observer->on(confirm).size(), 1);
        QCOMPARE(bHttp.size(), 1);
        QVERIFY(!m_db->has("order", "uuid", "o-z"));
    }

    // The point's displays sign nothing. A kitchen or packing display heard by its heartbeat sets a
    // line's kitchen status, and the main terminal confirms its message; nothing else of it moves:
    // not a price beside the status, not a payment, nothing from a queue display or from a sender
    // no heartbeat announced. A's proven change sent after it shows the message was judged.
    void aDisplayWritesTheKitchenStatusAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonObject>("content");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("confirmed");
        const QJsonObject preparing{{"uuid", "line-k"}, {"status", "preparing"}, {"updated_at", 1765900200}};
        const QJsonObject ready{{"uuid", "line-k"}, {"status", "ready"}, {"price", 1}, {"total", 1},
                                {"updated_at", 1765900200}};
        const QJsonObject payment{{"uuid", "pay-k"}, {"receipt_uuid", "r-k"}, {"payment_type_id", 1}, {"amount", 1},
                                  {"updated_at", 1765900200}};
        const QJsonObject unknownStatus{{"uuid", "line-k"}, {"status", "cancelled"}, {"updated_at", 1765900200}};
        const QJsonObject lines{{"receipt_item", QJsonArray{preparing}}};
        QTest::newRow("kitchen: preparing") << "kitchen" << lines << "preparing" << true;
        QTest::newRow("packing: ready, a price beside it")
            << "package" << QJsonObject{{"receipt_item", QJsonArray{ready}}} << "ready" << true;
        QTest::newRow("kitchen: a payment") << "kitchen" << QJsonObject{{"receipt_payment", QJsonArray{payment}}}
                                            << "pending" << false;
        QTest::newRow("kitchen: no kitchen status")
            << "kitchen" << QJsonObject{{"receipt_item", QJsonArray{unknownStatus}}} << "pending" << false;
        QTest::newRow("queue display") << "queue" << lines << "pending" << false;
        QTest::newRow("no heartbeat heard") << "" << lines << "pending" << false;
    }

    void aDisplayWritesTheKitchenStatusAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonObject, content);
        QFETCH(QString, status);
        QFETCH(bool, confirmed);
        QVERIFY(m_db->exec("INSERT INTO receipt (uuid, shift_uuid, order_uuid, created_at, updated_at) VALUES ('r-k', 's', 'o-k', "
                           "1765900000, 1765900000)"));
        QVERIFY(m_db->exec("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, price, total, quantity, status, "
                           "created_at, updated_at) VALUES ('line-k', 'r-k', 1, 20000, 20000, 1, 'pending', "
                           "1765900000, 1765900000)"));
        QVERIFY(startAll());
        if (!kind.isEmpty()) {
            const QJsonObject beat{{"from", "kd-1"}, {"type", kind}, {"uuid", "kd-1"}, {"name", "Дисплей"}};
            // Said again until B lists it, as a display does: B's subscription may stand only after the first.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    m_observer->client.publish(kPointTopic + "/heartbeat", QJsonDocument(beat).toJson(QJsonDocument::Compact), 1);
                    return QTest::qWaitFor([&] { return count(m_b->service->deviceModel()) == 2; }, 2000);
                },
                30000));
        }
        const QJsonObject message{{"from", "kd-1"}, {"message_uuid", "m-kd"}, {"content", content}};
        QVERIFY(m_observer->client.publish(kPointTopic, QJsonDocument(message).toJson(QJsonDocument::Compact), 1));
        m_a->publish({change("order", "o-after", {{"uuid", "o-after"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_VERIFY_WITH_TIMEOUT(m_db->has("order", "uuid", "o-after"), 30000);
        TestSupport::settlePoolWork();
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM receipt_item WHERE uuid = 'line-k' AND status = ? AND price = 20000 "
                              "AND total = 20000",
                              {status}),
                 1);
        QVERIFY(!m_db->has("receipt_payment", "uuid", "pay-k"));
        const QString confirm = kPointTopic + "/confirm";
        QTRY_COMPARE_WITH_TIMEOUT(m_observer->on(confirm).size(), confirmed ? 2 : 1, 30000);
        QList<QString> uuids;
        for (const QJsonObject &each : m_observer->on(confirm))
            uuids << each.value("message_uuid").toString();
        QCOMPARE(uuids.contains(QStringLiteral("m-kd")), confirmed);
    }

    // A display's row carries no time of its own: stamped ahead (2096), it is taken as of now and a
    // terminal's later removal of the line still goes through. It touches only live lines of
    // receipts open here: not a paid or fiscalised receipt's, not a removed line.
    void aDisplaysRowIsStampedHereAndTouchesOpenLinesAlone_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("status");
        QTest::newRow("open, stamped ahead") << "" << "preparing";
        QTest::newRow("paid") << "UPDATE receipt SET is_paid = 1" << "pending";
        QTest::newRow("fiscalised") << "UPDATE receipt SET is_fiscal = 1" << "pending";
        QTest::newRow("removed receipt") << "UPDATE receipt SET deleted_at = 1765900100" << "pending";
        QTest::newRow("removed line") << "UPDATE receipt_item SET deleted_at = 1765900100" << "pending";
    }
    void aDisplaysRowIsStampedHereAndTouchesOpenLinesAlone()
    {
        QFETCH(QString, state);
        QFETCH(QString, status);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(m_db->exec("INSERT INTO receipt (uuid, shift_uuid, order_uuid, created_at, updated_at) VALUES ('r-k', 's', 'o-k', ?, ?)",
                           {now - 100, now - 100}));
        QVERIFY(m_db->exec("INSERT INTO receipt_item (uuid, receipt_uuid, menu_id, price, total, quantity, status, "
                           "created_at, updated_at) VALUES ('line-k', 'r-k', 1, 20000, 20000, 1, 'pending', ?, ?)",
                           {now - 100, now - 100}));
        if (!state.isEmpty())
            QVERIFY(m_db->exec(state));
        QVERIFY(startAll());
        const QJsonObject beat{{"from", "kd-1"}, {"type", "kitchen"}, {"uuid", "kd-1"}, {"name", "Кухня"}};
        QVERIFY(QTest::qWaitFor(
            [&] {
                m_observer->client.publish(kPointTopic + "/heartbeat", QJsonDocument(beat).toJson(QJsonDocument::Compact), 1);
                return QTest::qWaitFor([&] { return count(m_b->service->deviceModel()) == 2; }, 2000);
            },
            30000));
        const QJsonObject ahead{{"uuid", "line-k"}, {"status", "preparing"}, {"updated_at", 3987000000LL}};
        const QJsonObject message{{"from", "kd-1"}, {"message_uuid", "m-kd"},
                                  {"content", QJsonObject{{"receipt_item", QJsonArray{ahead}}}}};
        QVERIFY(m_observer->client.publish(kPointTopic, QJsonDocument(message).toJson(QJsonDocument::Compact), 1));
        m_a->publish({change("order", "o-after", {{"uuid", "o-after"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_VERIFY_WITH_TIMEOUT(m_db->has("order", "uuid", "o-after"), 30000);
        TestSupport::settlePoolWork();
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM receipt_item WHERE uuid = 'line-k' AND status = ?", {status}), 1);
        QVERIFY(m_db->scalar("SELECT updated_at FROM receipt_item WHERE uuid = 'line-k'") <= now + 300);
        if (!state.isEmpty())
            return;
        // A's removal of the line, made after the display's word, is taken.
        m_a->publish({change("receipt_item", "line-k", {{"uuid", "line-k"}, {"deleted_at", now + 2}, {"updated_at", now + 2}})});
        QTRY_VERIFY_WITH_TIMEOUT(m_db->scalar("SELECT deleted_at IS NOT NULL FROM receipt_item WHERE uuid = 'line-k'") == 1,
                                 30000);
    }

    // Heartbeats list the peers by uuid and type, the main terminal marked on
    // the back office's word; a terminal never lists itself; a heartbeat that
    // is not JSON gives a device with empty fields.
    void heartbeatsListPeers()
    {
        m_a->env.pointConfig.set(PointConfig(QJsonObject{{"id", kPointId}, {"main_terminal_uuid", "bbbb"}}));
        QVERIFY(startAll());
        QTRY_COMPARE(count(m_a->service->deviceModel()), 1);
        QTRY_COMPARE(count(m_b->service->deviceModel()), 1);
        const MqttDeviceModel *seenByA = m_a->service->deviceModel();
        QCOMPARE(seenByA->data(seenByA->index(0), MqttDeviceModel::UuidRole).toString(), QStringLiteral("bbbb"));
        QCOMPARE(seenByA->data(seenByA->index(0), MqttDeviceModel::NameRole).toString(), QStringLiteral("Касса bbbb"));
        QCOMPARE(seenByA->data(seenByA->index(0), MqttDeviceModel::TypeRole).toString(), QStringLiteral("terminal"));
        QCOMPARE(seenByA->data(seenByA->index(0), MqttDeviceModel::IsMasterRole).toBool(), true);

        // The observer may have joined after the first beat: wait for the next one.
        QTRY_VERIFY_WITH_TIMEOUT(!m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").isEmpty(), 30000);
        // The back office's user id is added for the peers to name its registers; B, not named yet, sends none.
        const QList<QJsonObject> beats = m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa");
        QCOMPARE(beats.first(), QJsonObject({{"from", "tr-aaaa"},
                                             {"type", "terminal"},
                                             {"uuid", "aaaa"},
                                             {"name", "Касса aaaa"},
                                             {"is_master", false},
                                             {"user_id", 7}}));
        QTRY_VERIFY_WITH_TIMEOUT(!m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").isEmpty(), 30000);
        QVERIFY(!m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").first().contains("user_id"));

        // Said after the observer heard A's beat, it reaches A after A's own beat came back: listed,
        // the list holds B and it, never A.
        QVERIFY(m_observer->client.publish(kPointTopic + "/heartbeat", "garbage", 1));
        QTRY_COMPARE(count(m_a->service->deviceModel()), 2);
        QCOMPARE(seenByA->data(seenByA->index(1), MqttDeviceModel::UuidRole).toString(), QString());
        QVERIFY(TestSupport::runQueuedBefore(m_a->service.get()));
        QCOMPARE(count(m_a->service->deviceModel()), 2);
        QCOMPARE(seenByA->data(seenByA->index(0), MqttDeviceModel::UuidRole).toString(), QStringLiteral("bbbb"));
        QCOMPARE(m_a->service->pointTopic(), kPointTopic);
    }

    // The back office lost the point's shift: B's heartbeat still names the
    // general shift B holds open and sells in, and A, holding none open,
    // stores it and joins it when the back office names B the point's main
    // terminal; a terminal holding another open shift keeps its own. What a
    // heartbeat says of itself ("is_master") proves nothing, nor does an
    // order taken in the shift: a shift named by a terminal the back office
    // does not name the main one is only a claim, neither stored nor joined.
    void heartbeatsCarryTheOpenGeneralShift_data()
    {
        QTest::addColumn<bool>("aHoldsOne");
        QTest::addColumn<bool>("soldIn");
        QTest::addColumn<bool>("bSaysMain");
        QTest::addColumn<bool>("bNamedMain");
        QTest::newRow("A holds none, sold in it, B not the main one") << false << true << false << false;
        QTest::newRow("A holds its own") << true << true << true << true;
        QTest::newRow("A holds none, nobody sold in it, B the main one") << false << false << true << true;
        QTest::newRow("A holds none, nobody sold in it") << false << false << false << false;
        QTest::newRow("A holds none, B only says it is the main one") << false << false << true << false;
        QTest::newRow("A holds none, sold in it, B only says it is the main one") << false << true << true << false;
    }

    void heartbeatsCarryTheOpenGeneralShift()
    {
        QFETCH(bool, aHoldsOne);
        QFETCH(bool, soldIn);
        QFETCH(bool, bSaysMain);
        QFETCH(bool, bNamedMain);
        m_b->env.terminalConfig.set(TermianlConfig(QJsonObject{{"name", "Касса bbbb"}, {"is_master", bSaysMain}}));
        if (bNamedMain)
            m_a->env.pointConfig.set(PointConfig(QJsonObject{{"id", kPointId}, {"main_terminal_uuid", "bbbb"}}));
        if (soldIn)
            QVERIFY(m_db->exec("INSERT INTO `order` (uuid, shift_uuid, created_at, updated_at) "
                               "VALUES ('b-order', 'b-general', 1765900100, 1765900100)"));
        const auto general = [](const QString &uuid, int number, qint64 openedAt) {
            Shift shift;
            shift.uuid = uuid;
            shift.type = Shift::GENERAL_TYPE;
            shift.number = number;
            shift.user_id = 7;
            shift.created_at = openedAt;
            shift.updated_at = openedAt;
            return shift;
        };
        m_b->env.generalShift.set(general(QStringLiteral("b-general"), 1, 1765900000));
        if (aHoldsOne)
            m_a->env.generalShift.set(general(QStringLiteral("a-general"), 2, 1765900600));
        QVERIFY(startAll());

        QTRY_VERIFY_WITH_TIMEOUT(!m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").isEmpty(), 30000);
        const QJsonObject named = m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").first().value("general_shift").toObject();
        QCOMPARE(named.value("uuid").toString(), QStringLiteral("b-general"));
        QCOMPARE(named.value("number").toInt(), 1);
        if (!bNamedMain) {
            const int beats = m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").size();
            QTRY_VERIFY_WITH_TIMEOUT(m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").size() >= beats + 2, 30000);
            TestSupport::settlePoolWork();
            QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM shift"), 0);
            QVERIFY(m_a->env.generalShift.value().uuid.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_db->scalar("SELECT COUNT(*) FROM shift WHERE uuid = 'b-general' AND number = 1 "
                                               "AND created_at = 1765900000 AND ifnull(closed_at, 0) = 0"),
                                  1, 30000);
        if (!aHoldsOne) {
            QTRY_COMPARE_WITH_TIMEOUT(m_a->env.generalShift.value().uuid, QStringLiteral("b-general"), 30000);
            return;
        }
        // Heard again and again, it never takes the place of A's own open shift.
        const int beats = m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").size();
        QTRY_VERIFY_WITH_TIMEOUT(m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").size() >= beats + 2, 30000);
        TestSupport::settlePoolWork();
        QCOMPARE(m_a->env.generalShift.value().uuid, QStringLiteral("a-general"));
    }

    // Twenty thousand made-up displays, each with one heartbeat (a display signs nothing): the
    // list keeps the newest up to its bound. (What the GUI thread spends on them is
    // bench_heartbeatflood's to say.)
    void heartbeatFloodKeepsTheNewestDisplays()
    {
        m_a->service->run();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->service->isConnected(), 30000);
        const MqttDeviceModel *model = m_a->service->deviceModel();
        const auto listed = [model](const QString &uuid) {
            for (int row = 0; row < model->rowCount(); ++row) {
                if (model->data(model->index(row), MqttDeviceModel::UuidRole).toString() == uuid)
                    return true;
            }
            return false;
        };
        {
            // Gone before the flood: only the terminal receives it on this thread.
            Observer probe(*m_broker);
            QVERIFY(probe.start());
            QVERIFY(probe.client.publish(kPointTopic + "/heartbeat", R"({"uuid":"first","type":"queue"})", 1));
            QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("first")), 30000);
        }

        constexpr int kFakes = 20000;
        std::thread sender = flood(kFakes, [](int i) {
            return i < kFakes ? R"({"type":"queue","uuid":"fake-)" + std::to_string(i) + R"("})"
                              : std::string(R"({"type":"queue","uuid":"last"})");
        });
        const auto joined = qScopeGuard([&sender]() { sender.join(); });
        QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("last")), 30000);
        QVERIFY(model->rowCount() <= MqttDeviceModel::maxDevices);
        QVERIFY(!listed(QStringLiteral("first")));
    }

    // Heartbeats that each name another made-up open shift store none of
    // them, however many, nor the real one when a stranger names it: the shift
    // is stored once the main terminal holding it names it. (What the GUI thread spends on the
    // flood is bench_heartbeatflood's to say.)
    void aFloodOfMadeUpShiftsStoresNone()
    {
        m_a->service->run();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->service->isConnected(), 30000);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(m_db->exec("INSERT INTO `order` (uuid, shift_uuid, created_at, updated_at) VALUES ('o-real', 'real', ?, ?)",
                           {now - 30, now - 30}));
        constexpr int kFakes = 20000;
        const qint64 unprovenBefore = MessageProof::unprovenCount();
        const std::string at = std::to_string(now - 60);
        // The real shift named by a stranger too, and last a display, which shows the flood is through.
        std::thread sender = flood(kFakes, [at](int i) {
            if (i == kFakes)
                return std::string(R"({"type":"queue","uuid":"last"})");
            const std::string shift = i < kFakes - 1 ? "made-up-" + std::to_string(i) : std::string("real");
            return R"({"from":"tr-cccc","type":"terminal","uuid":"cccc","general_shift":{"uuid":")" + shift
                + R"(","type":"general","number":1,"created_at":)" + at + R"(,"updated_at":)" + at + "}}";
        });
        const auto joined = qScopeGuard([&sender]() { sender.join(); });
        const MqttDeviceModel *model = m_a->service->deviceModel();
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount() == 1
                                     && model->data(model->index(0), MqttDeviceModel::UuidRole).toString() == "last",
                                 60000);
        QVERIFY(MessageProof::unprovenCount() - unprovenBefore > 0);
        TestSupport::settlePoolWork();
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM shift"), 0);

        Shift real;
        real.uuid = QStringLiteral("real");
        real.type = Shift::GENERAL_TYPE;
        real.number = 1;
        real.created_at = now - 60;
        real.updated_at = now - 60;
        m_a->env.pointConfig.set(PointConfig(QJsonObject{{"id", kPointId}, {"main_terminal_uuid", "bbbb"}}));
        m_b->env.generalShift.set(real);
        m_b->service->run();
        QTRY_COMPARE_WITH_TIMEOUT(m_db->scalar("SELECT COUNT(*) FROM shift WHERE uuid = 'real'"), 1, 30000);
        QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM shift WHERE uuid LIKE 'made-up-%'"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_a->env.generalShift.value().uuid, QStringLiteral("real"), 30000);
    }

    // A broker killed and restarted: both report the loss, reconnect on their
    // timer and their heartbeats flow again.
    void reconnectsAfterBrokerRestart()
    {
        QVERIFY(startAll());
        QSignalSpy changed(m_a->service.get(), &MqttSyncDBService::connectedChanged);
        // The broker forgot the sessions: the back office is asked for what was missed.
        QSignalSpy catchUp(m_a->service.get(), &MqttSyncDBService::catchUpNeeded);
        m_broker->kill();
        QTRY_VERIFY_WITH_TIMEOUT(!m_a->service->isConnected() && !m_b->service->isConnected(), 30000);
        QVERIFY(!changed.isEmpty());
        // A's next attempt on its timer, Connecting and back: still off the broker.
        const qsizetype lost = changed.size();
        QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= lost + 2, 30000);
        QVERIFY(!m_a->service->isConnected());

        QVERIFY(m_broker->start());
        QTRY_VERIFY_WITH_TIMEOUT(m_a->service->isConnected() && m_b->service->isConnected(), 30000);
        QCOMPARE(catchUp.size(), 1);
        m_observer = std::make_unique<Observer>(*m_broker);
        QVERIFY(m_observer->start());
        QTRY_VERIFY_WITH_TIMEOUT(!m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").isEmpty()
                                     && !m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").isEmpty(),
                                 30000);
        // The subscription came back too, once.
        m_b->publish({change("order", "o2", {{"uuid", "o2"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QSignalSpy aHttp(m_a->service.get(), &MqttSyncDBService::needHttpSync);
        QTRY_COMPARE(aHttp.size(), 1);
        // A copy from a second subscription would reach A before B's next change.
        m_b->publish({change("order", "o3", {{"uuid", "o3"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_COMPARE(aHttp.size(), 2);
        QCOMPARE(aHttp.at(1).at(0).toJsonObject().value("order")[0]["uuid"].toString(), QStringLiteral("o3"));
    }

    // A terminal cut off the broker misses nothing: what the other says
    // meanwhile is kept for it at the broker and handed over once it is back,
    // and what it changes itself meanwhile leaves once it is back. The broker
    // kept its session, yet the link was lost unasked: the back office is
    // asked to catch up, once.
    void nothingSaidWhileOffTheBrokerIsLost_data()
    {
        QTest::addColumn<bool>("cutOneSpeaks");
        QTest::newRow("the other terminal speaks") << false;
        QTest::newRow("the one cut off speaks") << true;
    }

    void nothingSaidWhileOffTheBrokerIsLost()
    {
        QFETCH(bool, cutOneSpeaks);
        TestSupport::CuttableLink link(m_broker->port());
        QVERIFY(link.open());
        m_b->env.mqttConfig.set(Terminal::config(*m_broker, true, link.port()));
        QVERIFY(startAll());
        // B's subscription stands once it hears A.
        QTRY_VERIFY_WITH_TIMEOUT(count(m_b->service->deviceModel()) == 1, 30000);
        QSignalSpy catchUp(m_b->service.get(), &MqttSyncDBService::catchUpNeeded);

        link.cut();
        QTRY_VERIFY_WITH_TIMEOUT(!m_b->service->isConnected(), 30000);
        Terminal &speaker = cutOneSpeaks ? *m_b : *m_a;
        Terminal &hearer = cutOneSpeaks ? *m_a : *m_b;
        QSignalSpy heard(hearer.service.get(), &MqttSyncDBService::needHttpSync);
        speaker.publish({change("order", "o-off", {{"uuid", "o-off"}, {"shift_uuid", "s"}, {"updated_at", 1700000500}})});
        if (!cutOneSpeaks) {
            // At the broker before B is back.
            QTRY_VERIFY_WITH_TIMEOUT(!m_observer->on(kPointTopic, "tr-aaaa").isEmpty(), 30000);
            QVERIFY(!m_b->service->isConnected());
        }
        QVERIFY(heard.isEmpty());

        QVERIFY(link.open());
        QTRY_VERIFY_WITH_TIMEOUT(m_b->service->isConnected(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 1, 30000);
        QCOMPARE(heard.first().at(1).toString(), QStringLiteral("order"));
        QCOMPARE(heard.first().at(0).toJsonObject().value("order")[0]["uuid"].toString(), QStringLiteral("o-off"));
        QCOMPARE(catchUp.size(), 1);
        // Said once: held changes leave once, the kept message is handed over once; a second time
        // would come before the speaker's next change.
        speaker.publish({change("order", "o-next", {{"uuid", "o-next"}, {"shift_uuid", "s"}, {"updated_at", 1700000600}})});
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 2, 30000);
        QCOMPARE(heard.at(1).at(0).toJsonObject().value("order")[0]["uuid"].toString(), QStringLiteral("o-next"));
        const QString from = cutOneSpeaks ? QStringLiteral("tr-bbbb") : QStringLiteral("tr-aaaa");
        QTRY_COMPARE(m_observer->on(kPointTopic, from).size(), 2);
        QCOMPARE(m_observer->on(kPointTopic, from).at(1).value("content")["order"][0]["uuid"].toString(),
                 QStringLiteral("o-next"));
    }

    // What this terminal queued while no start of it reached the broker (changes still queued for
    // the back office, past the mark of what left) leaves once it is on the broker, each entity's
    // changes merged into one row, a new one whole; a change the back office carried is left to it.
    // Back after a lost link, nothing of it is said again.
    void changesQueuedOffTheBrokerLeaveOnce()
    {
        const QJsonObject made{{"uuid", "o-made"}, {"shift_uuid", "s"}, {"number", 3}, {"updated_at", 1700000500}};
        const QJsonObject printed{{"uuid", "o-made"}, {"is_printed_predcheck", 1}, {"updated_at", 1700000600}};
        const QJsonObject carried{{"uuid", "o-carried"}, {"shift_uuid", "s"}, {"updated_at", 1700000500}};
        QVERIFY(queue("q1", made) && queue("q2", carried, true) && queue("q3", printed));
        TestSupport::CuttableLink link(m_broker->port());
        QVERIFY(connectThrough(link));
        QTRY_COMPARE_WITH_TIMEOUT(m_observer->on(kPointTopic, "tr-aaaa").size(), 1, 30000);
        QCOMPARE(m_observer->on(kPointTopic, "tr-aaaa").first().value("content").toObject(),
                 QJsonObject({{"order", QJsonArray{MqttSyncDBService::mergeJsons(made, printed)}}}));
        // Left once the broker has said it has them: a link cut before its word comes back says them again.
        QTRY_COMPARE_WITH_TIMEOUT(m_db->scalar(QStringLiteral("SELECT ifnull((SELECT sync_id FROM broker_mark), 0) = "
                                                              "(SELECT id FROM sync WHERE uuid = 'q3')")),
                                  1, 30000);

        link.cut();
        QTRY_VERIFY_WITH_TIMEOUT(!m_a->service->isConnected(), 30000);
        QVERIFY(link.open());
        QTRY_VERIFY_WITH_TIMEOUT(m_a->service->isConnected(), 30000);
        // A change of this start still leaves, once.
        m_a->publish({change("order", "o-new", {{"uuid", "o-new"}, {"shift_uuid", "s"}, {"updated_at", 1700000700}})});
        // A message the broker got twice (its acknowledgement lost with the link) is the same message.
        const auto said = [this] {
            QList<QByteArray> payloads;
            for (const MqttMessage &message : std::as_const(m_observer->messages)) {
                if (message.topic == kPointTopic && !payloads.contains(message.payload)
                    && PointKeys::said(message.payload).value("from").toString() == QStringLiteral("tr-aaaa"))
                    payloads.append(message.payload);
            }
            return payloads;
        };
        QTRY_COMPARE_WITH_TIMEOUT(said().size(), 2, 30000);
        // Anything said again would come before the next change.
        m_a->publish({change("order", "o-next", {{"uuid", "o-next"}, {"shift_uuid", "s"}, {"updated_at", 1700000800}})});
        QTRY_COMPARE_WITH_TIMEOUT(said().size(), 3, 30000);
        for (const auto &[at, uuid] : {std::pair{1, "o-new"}, std::pair{2, "o-next"}}) {
            const QJsonArray rows = PointKeys::said(said().at(at)).value("content").toObject().value("order").toArray();
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows[0]["uuid"].toString(), QString::fromLatin1(uuid));
        }
    }

    // A batch said into a link that goes before the broker has it, the terminal switched off with
    // it, has not left: the next start says it, so a peer hears it though the link took it down.
    void aBatchTheBrokerNeverTookLeavesAtTheNextStart()
    {
        TestSupport::CuttableLink link(m_broker->port());
        QVERIFY(connectThrough(link));

        link.stall();
        const QJsonObject made{{"uuid", "o-lost"}, {"shift_uuid", "s"}, {"updated_at", 1700000500}};
        QVERIFY(queue("q-lost", made));
        Sync lost = change("order", "o-lost", made);
        lost.uuid = QStringLiteral("q-lost");
        m_a->publish({lost});
        // Said, and whatever the service writes of it written, before the terminal and the link go.
        QTRY_VERIFY_WITH_TIMEOUT(link.holds("o-lost"), 30000);
        QVERIFY(TestSupport::settlePoolWork());
        m_a.reset();
        link.cut();
        QVERIFY(m_observer->on(kPointTopic, "tr-aaaa").isEmpty());

        m_a = std::make_unique<Terminal>(QStringLiteral("aaaa"), false, *m_broker);
        m_a->service->run();
        QTRY_COMPARE_WITH_TIMEOUT(m_observer->on(kPointTopic, "tr-aaaa").size(), 1, 30000);
        QCOMPARE(m_observer->on(kPointTopic, "tr-aaaa").first().value("content").toObject(),
                 QJsonObject({{"order", QJsonArray{made}}}));
    }

    // A batch too large for one message leaves in several, each under the bound, an entity's row
    // whole in one of them and in the order first changed; a row larger than the bound alone.
    void aLargeBatchIsSplitUnderTheBound_data()
    {
        QTest::addColumn<QList<int>>("rowSizes");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QList<int>>("rowsPerPart");
        QTest::newRow("under the bound") << QList<int>{100, 100, 100} << 1000 << QList<int>{3};
        QTest::newRow("split") << QList<int>{400, 400, 400} << 1000 << QList<int>{2, 1};
        QTest::newRow("one larger than the bound") << QList<int>{100, 2000, 100} << 1000 << QList<int>{1, 1, 1};
        QTest::newRow("nothing") << QList<int>{} << 1000 << QList<int>{};
    }
    void aLargeBatchIsSplitUnderTheBound()
    {
        QFETCH(QList<int>, rowSizes);
        QFETCH(int, bound);
        QFETCH(QList<int>, rowsPerPart);
        QList<Sync> syncs;
        QStringList entities;
        for (int i = 0; i < rowSizes.size(); ++i) {
            const QString uuid = QStringLiteral("o-%1").arg(i);
            entities << uuid;
            // The entity's second change merges into its row, the size it had.
            syncs << change("order", uuid, {{"uuid", uuid}, {"comment", QString(rowSizes.at(i), QLatin1Char('x'))}});
            syncs << change("order", uuid, {{"uuid", uuid}, {"number", i}});
        }
        const QList<QJsonObject> parts = MqttSyncDBService::contents(syncs, bound);
        QStringList said;
        QList<int> counts;
        for (const QJsonObject &part : parts) {
            const QJsonArray rows = part.value("order").toArray();
            counts << int(rows.size());
            if (rows.size() > 1)
                QVERIFY(QJsonDocument(part).toJson(QJsonDocument::Compact).size() <= bound);
            for (const QJsonValue &row : rows) {
                said << row["uuid"].toString();
                QCOMPARE(row["number"].toInt(), int(said.size() - 1));
            }
        }
        QCOMPARE(counts, rowsPerPart);
        QCOMPARE(said, entities);
        QCOMPARE(MqttSyncDBService::contents(syncs, MqttSyncDBService::contentBound).value(0),
                 MqttSyncDBService::content(syncs));
    }

    // A terminal that hears no other terminal for longer than the exchange's
    // period (and half of it again) is out of touch, however much a display
    // says meanwhile; the other terminal's heartbeats heard again do not bring
    // it back, its rows do.
    void silentPeersPutTheTerminalOutOfTouch()
    {
        m_watch = std::make_unique<ContactWatch>();
        m_watch->setPeriod(400);
        m_b->service->setContactWatch(m_watch.get());
        QVERIFY(startAll());
        QTRY_VERIFY_WITH_TIMEOUT(count(m_b->service->deviceModel()) == 1, 30000);
        QSignalSpy told(m_watch.get(), &ContactWatch::outOfTouchChanged);
        // Longer than the bound and 200 ms again, counted in A's heartbeats (one each 200 ms).
        const qsizetype heard = m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").size();
        const qsizetype span = m_watch->boundMs() / 200 + 2;
        QVERIFY(QTest::qWaitFor(
            [&] { return m_watch->outOfTouch() || m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").size() >= heard + span; },
            30000));
        QVERIFY(!m_watch->outOfTouch());
        QCOMPARE(m_watch->notice(), QString());

        m_a->env.mqttConfig.set(Terminal::config(*m_broker, false));
        QTimer display;
        connect(&display, &QTimer::timeout, this, [this] {
            m_observer->client.publish(kPointTopic + "/heartbeat",
                                       R"({"from":"kds-1","type":"kitchen","uuid":"kds-1","name":"Кухня"})", 0);
        });
        display.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(m_watch->outOfTouch(), 30000);
        QCOMPARE(told.size(), 1);
        QVERIFY(count(m_b->service->deviceModel()) == 2);
        QVERIFY2(m_watch->notice().startsWith(QStringLiteral("Другие терминалы и офис не отвечают уже ")),
                 qPrintable(m_watch->notice()));
        QVERIFY(m_watch->notice().contains(QStringLiteral("Заказ мог измениться или быть оплачен на другом терминале")));

        m_a->env.mqttConfig.set(Terminal::config(*m_broker, true));
        const qsizetype beats = m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").size();
        QTRY_VERIFY_WITH_TIMEOUT(m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").size() >= beats + 5, 30000);
        QVERIFY(m_watch->outOfTouch());
        m_a->publish({change("order", "o-back", {{"uuid", "o-back"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_VERIFY_WITH_TIMEOUT(!m_watch->outOfTouch(), 30000);
        QCOMPARE(told.size(), 2);
        QCOMPARE(m_watch->notice(), QString());
    }

    // A terminal started again on a copy of its counters taken before its last change messages (its
    // data folder put back) is heard by its peer at once: its next change message is taken, and
    // the peer asks the back office for what it may have missed.
    void aTerminalWhoseCountersWentBackIsHeardAtOnce()
    {
        QVERIFY(startAll());
        const QString counters = QDir(TerminalKey::dataFolder()).filePath(QStringLiteral("broker-counters-tr-aaaa.json"));
        const auto says = [this](const QString &order) {
            m_a->publish({change("order", order, {{"uuid", order}, {"shift_uuid", "s"}, {"updated_at", 1}})});
            return QTest::qWaitFor([&] { return m_db->has("order", "uuid", order); }, 30000);
        };
        QVERIFY(says("o-1"));
        // Kept once its own message came back.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QFile file(counters);
                return file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll())["changes"].toInt() == 1;
            },
            30000));
        QTemporaryDir copy;
        const QString copied = copy.filePath(QStringLiteral("counters.json"));
        QVERIFY(QFile::copy(counters, copied));
        QVERIFY(says("o-2"));
        QVERIFY(says("o-3"));
        m_a.reset();
        QVERIFY(QFile::remove(counters) && QFile::copy(copied, counters));

        QSignalSpy catchUp(m_b->service.get(), &MqttSyncDBService::catchUpNeeded);
        m_a = std::make_unique<Terminal>(QStringLiteral("aaaa"), false, *m_broker);
        m_a->service->run();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->service->isConnected() && m_a->service->knownKeys() == 2, 30000);
        QVERIFY(says("o-4"));
        QTRY_VERIFY_WITH_TIMEOUT(catchUp.size() >= 1, 30000);
    }

    // Only what arrives vouches for contact: a change message in A's name dropped (it proves
    // nothing) puts B out of touch at once, though A's heartbeats go on, and asks for a catch-up,
    // until a change message of A is taken again. A's message heard twice (as the broker may
    // hand it over again) loses nothing and changes nothing.
    void aPeerWhoseChangeMessagesAreDroppedIsOutOfTouch()
    {
        m_watch = std::make_unique<ContactWatch>();
        m_watch->setPeriod(600000);
        m_b->service->setContactWatch(m_watch.get());
        QSignalSpy catchUp(m_b->service.get(), &MqttSyncDBService::catchUpNeeded);
        QVERIFY(startAll());
        m_a->publish({change("order", "o-1", {{"uuid", "o-1"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_VERIFY_WITH_TIMEOUT(m_db->has("order", "uuid", "o-1"), 30000);
        // The observer hears it on its own connection, which may come after B's.
        QByteArray genuine;
        QTRY_VERIFY_WITH_TIMEOUT(!(genuine = [this] {
                                      QByteArray last;
                                      for (const MqttMessage &message : std::as_const(m_observer->messages)) {
                                          if (message.topic == kPointTopic)
                                              last = message.payload;
                                      }
                                      return last;
                                  }())
                                      .isEmpty(),
                                 30000);
        catchUp.clear();
        qint64 unproven = MessageProof::unprovenCount();
        QVERIFY(m_observer->client.publish(kPointTopic, genuine, 1));
        // Judged one at a time: once a copy said after it is judged too, the first one's judging has
        // ended, and what it queued to this thread runs before the barrier.
        QVERIFY(m_observer->client.publish(kPointTopic, genuine, 1));
        QTRY_VERIFY_WITH_TIMEOUT(MessageProof::unprovenCount() >= unproven + 2, 30000);
        QVERIFY(TestSupport::runQueuedBefore(m_b->service.get()));
        QVERIFY(!m_watch->outOfTouch());
        QCOMPARE(catchUp.size(), 0);

        // Signed in A's name by a key the back office never carried for A.
        PointKeys::Peer impostor(QStringLiteral("aaaa"));
        const QByteArray forged =
            impostor.says({{"order", QJsonArray{QJsonObject{{"uuid", "o-forged"}, {"updated_at", 2}}}}});
        const qsizetype beats = m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").size();
        QVERIFY(m_observer->client.publish(kPointTopic, forged, 1));
        QTRY_VERIFY_WITH_TIMEOUT(m_watch->outOfTouch(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(catchUp.size(), 1, 30000);
        QVERIFY(m_watch->notice().startsWith(QStringLiteral("Сообщения других терминалов могли потеряться")));
        // A's heartbeats heard meanwhile keep nothing.
        QTRY_VERIFY_WITH_TIMEOUT(m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").size() >= beats + 3, 30000);
        QVERIFY(m_watch->outOfTouch());
        QVERIFY(!m_db->has("order", "uuid", "o-forged"));

        m_a->publish({change("order", "o-2", {{"uuid", "o-2"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_VERIFY_WITH_TIMEOUT(!m_watch->outOfTouch(), 30000);
    }

    // Change messages heard before the back office handed their senders' keys on are held: once
    // the keys come, the terminal's is taken as a message just heard is (stored, confirmed by the
    // master), one in the name of a terminal that the carried key does not prove is dropped as
    // unproven, one of a terminal whose key never comes moves nothing.
    void aChangeHeardBeforeItsSendersKeyIsTakenWhenTheKeyComes()
    {
        QVERIFY(startAll());
        PointKeys::Peer late(QStringLiteral("cccc"));
        PointKeys::Peer never(QStringLiteral("dddd"));
        PointKeys::Peer impostor(QStringLiteral("eeee"));
        PointKeys::Peer owner(QStringLiteral("eeee"));
        const auto order = [](const QString &uuid) {
            return QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", uuid}, {"shift_uuid", "s"}, {"updated_at", 1}}}}};
        };
        const QList<QByteArray> said{impostor.says(order("o-wrong")), never.says(order("o-never")),
                                     late.seal({{"from", late.from()}, {"message_uuid", "m-held"}, {"content", order("o-held")}})};
        const qsizetype heard = m_observer->on(kPointTopic).size();
        for (const QByteArray &payload : said)
            QVERIFY(m_observer->client.publish(kPointTopic, payload, 1));
        // Once the broker has routed them, A's message reaches B after them.
        QTRY_VERIFY_WITH_TIMEOUT(m_observer->on(kPointTopic).size() >= heard + said.size(), 30000);
        m_a->publish({change("order", "o-after", {{"uuid", "o-after"}, {"shift_uuid", "s"}, {"updated_at", 1}})});
        QTRY_VERIFY_WITH_TIMEOUT(m_db->has("order", "uuid", "o-after"), 30000);
        QVERIFY(!m_db->has("order", "uuid", "o-held"));

        const qint64 unproven = MessageProof::unprovenCount();
        QVERIFY(late.introduce(m_office->port(), m_office->tokenFor(late.uuid())));
        QVERIFY(owner.introduce(m_office->port(), m_office->tokenFor(owner.uuid())));
        QVERIFY(PointKeys::exchange(m_b->env, m_b->service.get(), m_office->port(),
                                    m_office->tokenFor(m_b->env.terminalUuid.value()), 4));
        QTRY_VERIFY_WITH_TIMEOUT(m_db->has("order", "uuid", "o-held"), 30000);
        const auto confirmed = [this] {
            const QList<QJsonObject> confirms = m_observer->on(kPointTopic + "/confirm", "tr-bbbb");
            return std::count_if(confirms.begin(), confirms.end(),
                                 [](const QJsonObject &confirm) { return confirm.value("message_uuid") == "m-held"; });
        };
        QTRY_COMPARE_WITH_TIMEOUT(confirmed(), 1, 30000);
        QVERIFY(!m_db->has("order", "uuid", "o-wrong"));
        QVERIFY(!m_db->has("order", "uuid", "o-never"));
        // The impostor's judged with the owner's key; the unknown one still waits.
        QCOMPARE(MessageProof::unprovenCount() - unproven, 1);
    }

    // Switched off: disconnected, no heartbeats, no publishing, no reconnect
    // attempts; switched on again: connected with the current settings.
    void enabledOffStopsEverything()
    {
        QVERIFY(startAll());
        m_a->env.mqttConfig.set(Terminal::config(*m_broker, false));
        QVERIFY(!m_a->service->isConnected());
        // What A said before it left has reached the observer once the broker has seen it go.
        QTRY_VERIFY_WITH_TIMEOUT(m_broker->output().contains("Client tr-aaaa disconnected"), 30000);
        QVERIFY(observerHeardAllBefore());
        m_observer->messages.clear();
        m_a->publish({change("order", "o3", {{"uuid", "o3"}})});
        // The debounce, the heartbeat and the reconnection would each have fired by two rounds of
        // the longest of them, and what they sent would reach the observer before its probe.
        QVERIFY(TestSupport::timerRounds(kDebounceMs, 2));
        QVERIFY(observerHeardAllBefore());
        QVERIFY(m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").isEmpty());
        QVERIFY(m_observer->on(kPointTopic, "tr-aaaa").isEmpty());
        QVERIFY(!m_a->service->isConnected());

        m_a->env.mqttConfig.set(Terminal::config(*m_broker, true));
        QTRY_VERIFY(m_a->service->isConnected());
        QTRY_VERIFY(!m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").isEmpty());
    }

    // A stopped terminal stays off the broker, its own leaving no lost link to mend: no reconnection
    // after the offline time-out (300 ms here), until it is run again.
    void stopHoldsUntilRunAgain()
    {
        QVERIFY(startAll());
        QSignalSpy changed(m_a->service.get(), &MqttSyncDBService::connectedChanged);
        m_a->service->stop();
        QTRY_VERIFY(!m_a->service->isConnected());
        const int stopped = int(changed.size());
        // A reconnection on the offline timer (300 ms) would be Connecting by these rounds.
        QVERIFY(TestSupport::timerRounds(300, 3));
        QVERIFY(!m_a->service->isConnected());
        QCOMPARE(changed.size(), stopped);

        m_a->service->run();
        QTRY_VERIFY(m_a->service->isConnected());
    }

    // A fresh terminal learns its point after it started: until then it
    // neither says nor hears anything (no ".../point/-1" topics); when the
    // point arrives it subscribes, announces itself and hears the point's
    // general shift at once.
    void topicsWaitForThePoint()
    {
        m_a->env.pointConfig.set(PointConfig());
        QVERIFY(m_observer->start());
        QVERIFY(m_observer->client.subscribe(QStringLiteral("#"), 1));
        m_a->service->run();
        m_b->service->run();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->service->isConnected() && m_b->service->isConnected(), 30000);
        QCOMPARE(m_a->service->pointTopic(), QString());
        m_a->publish({change("order", "o-early", {{"uuid", "o-early"}, {"updated_at", 1}})});
        // B's heartbeats go on meanwhile; A is silent on every topic.
        QTRY_VERIFY_WITH_TIMEOUT(m_observer->on(kPointTopic + "/heartbeat", "tr-bbbb").size() >= 5, 30000);
        for (const MqttMessage &message : std::as_const(m_observer->messages)) {
            QVERIFY2(!message.topic.contains(QStringLiteral("/point/-1")), qPrintable(message.topic));
            QVERIFY(!message.payload.contains("tr-aaaa"));
        }
        QCOMPARE(count(m_a->service->deviceModel()), 0);

        m_a->env.pointConfig.set(PointConfig(QJsonObject{{"id", kPointId}, {"main_terminal_uuid", "bbbb"}}));
        QCOMPARE(m_a->service->pointTopic(), kPointTopic);
        QTRY_VERIFY_WITH_TIMEOUT(!m_observer->on(kPointTopic + "/heartbeat", "tr-aaaa").isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(count(m_a->service->deviceModel()) == 1, 30000);

        // The point's general shift, opened on B, the main terminal, is A's current shift at once.
        QJsonObject opened{{"uuid", "general-1"}, {"type", "general"}, {"number", 3},
                           {"created_at", 1700000000}, {"updated_at", 1700000000}};
        m_b->publish({change("shift", "general-1", opened),
                      change("order", "o-first", {{"uuid", "o-first"}, {"shift_uuid", "general-1"},
                                                  {"created_at", 1700000100}, {"updated_at", 1700000100}})});
        QTRY_COMPARE_WITH_TIMEOUT(m_a->env.generalShift.value().uuid, QStringLiteral("general-1"), 30000);
        QVERIFY(m_a->env.generalShift.value().isOpened());
        for (const MqttMessage &message : std::as_const(m_observer->messages))
            QVERIFY2(!message.topic.contains(QStringLiteral("/point/-1")), qPrintable(message.topic));
        QVERIFY(m_observer->on(kPointTopic, "tr-aaaa").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMqttSyncDBService)
#include "tst_mqttsyncdbservice.moc"
