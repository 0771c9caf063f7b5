#include "support/Barriers.h"
#include "support/CuttableLink.h"
#include "support/MigratedPointDatabase.h"
#include "support/MosquittoBroker.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"
#include "support/TestSupport.h"

#include "env/AppEnv.h"
#include "records/Sync.h"
#include "services/contact/ContactWatch.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using TestSupport::MosquittoBroker;

namespace {

const QString kPointTopic = QStringLiteral("demo/point/5");

// One terminal of point 5 on the broker, under the login given (the broker's own by default),
// through a link the test may cut when one is given.
struct Terminal
{
    Terminal(const QString &uuid, const MosquittoBroker &broker, const QString &user = QString(),
             const QString &password = QString())
        : user(user.isEmpty() ? broker.user() : user)
        , password(user.isEmpty() ? broker.password() : password)
        , brokerPort(broker.port())
    {
        env.terminalUuid.set(uuid);
        env.domain.set(QStringLiteral("demo"));
        env.modelsLoading = false;
        env.pointConfig.set(PointConfig(QJsonObject{{"id", 5}}));
        env.terminalConfig.set(TermianlConfig(QJsonObject{{"name", "Касса " + uuid}, {"is_master", false}}));
        configure(true);
        service = std::make_unique<MqttSyncDBService>(&env, &logic);
        service->setHeartbeatInterval(200);
        service->setDebounceInterval(50);
    }

    void configure(bool enabled, quint16 port = 0)
    {
        env.mqttConfig.set(MqttConfig(QJsonObject{{"enabled", enabled},
                                                  {"host", "127.0.0.1"},
                                                  {"port", port ? port : brokerPort},
                                                  {"login", user},
                                                  {"password", password},
                                                  {"offline_check_timeout", 300}}));
    }

    bool connected() const { return service->isConnected(); }

    void say(const QString &order)
    {
        Sync sync;
        sync.entity_uuid = order;
        sync.name = QStringLiteral("order");
        sync.body = QJsonObject{{"uuid", order}, {"shift_uuid", "s"}, {"updated_at", 1700000000}};
        QVERIFY(QMetaObject::invokeMethod(service.get(), "publish", Q_ARG(QList<Sync>, QList<Sync>{sync})));
    }

    QString user;
    QString password;
    quint16 brokerPort;
    AppEnv env;
    LogicService logic{&env};
    std::unique_ptr<MqttSyncDBService> service;
};

// Orders a terminal heard, by uuid.
QStringList heardOrders(const QSignalSpy &heard)
{
    QStringList orders;
    for (const QList<QVariant> &call : heard) {
        for (const QJsonValue &row : call.at(0).toJsonObject().value(QStringLiteral("order")).toArray())
            orders << row[QStringLiteral("uuid")].toString();
    }
    return orders;
}

// Both terminals on the broker, within 30 s; A hears B once B's heartbeats reach it, so its
// subscription stands.
bool startBoth(Terminal &a, Terminal &b)
{
    // Each terminal's key carried to a back office by its exchange and handed on to both: what
    // the other says proves its sender.
    SyncDbBackOffice office;
    const auto exchange = [&office](Terminal &terminal, int keys) {
        return PointKeys::exchange(terminal.env, terminal.service.get(), office.port(),
                                   office.tokenFor(terminal.env.terminalUuid.value()), keys);
    };
    if (office.port() == 0 || !exchange(a, 1) || !exchange(b, 2) || !exchange(a, 2))
        return false;
    a.service->run();
    b.service->run();
    return QTest::qWaitFor([&] { return a.connected() && b.connected(); }, 30000)
        && QTest::qWaitFor([&] { return a.service->deviceModel()->rowCount() == 1; }, 30000);
}

// A client of the broker under the login and client id given, recording what it receives.
struct Intruder
{
    Intruder(const MosquittoBroker &broker, const QString &clientId, const QString &user = QString(),
             const QString &password = QString())
    {
        client.setPort(broker.port());
        client.setUsername(user.isEmpty() ? broker.user() : user);
        client.setPassword(user.isEmpty() ? broker.password() : password);
        client.setClientId(clientId);
        QObject::connect(&client, &MqttClient::messageReceived, &client,
                         [this](const MqttMessage &message) { messages.append(message); });
    }

    bool connect()
    {
        client.connectToHost();
        return QTest::qWaitFor([&] { return client.state() == MqttClient::State::Connected; }, 30000);
    }

    MqttClient client;
    QList<MqttMessage> messages;
};

} // namespace

// Whose the broker session of a terminal is, and what a terminal does when it loses its link:
// another client never takes the session where the broker binds the client id to the login; a
// link lost unasked is followed by a catch-up, and lost again and again it is told; a support
// instance connects under an id of its own.
class TestMqttSession : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;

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
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_db.reset();
    }

    // On the point's broker (the demo's options) each terminal has its own login: a client that
    // connects under the terminal's client id, or under its login's name, with the point's
    // shared login neither puts the terminal off the broker nor receives what the broker keeps
    // for it while it is away.
    void aClientUnderTheTerminalsIdTakesNothing_data()
    {
        QTest::addColumn<QString>("clientId");
        QTest::newRow("the terminal's client id") << "tr-aaaa";
        QTest::newRow("the name of its login") << "terminal-1";
    }

    void aClientUnderTheTerminalsIdTakesNothing()
    {
        QFETCH(QString, clientId);
        MosquittoBroker broker;
        broker.addLogin(QStringLiteral("terminal-1"), QStringLiteral("first-secret"));
        broker.addLogin(QStringLiteral("terminal-2"), QStringLiteral("second-secret"));
        broker.runAsThePoint();
        QVERIFY(broker.start());
        TestSupport::CuttableLink link(broker.port());
        QVERIFY(link.open());
        Terminal a(QStringLiteral("aaaa"), broker, QStringLiteral("terminal-1"), QStringLiteral("first-secret"));
        Terminal b(QStringLiteral("bbbb"), broker, QStringLiteral("terminal-2"), QStringLiteral("second-secret"));
        a.configure(true, link.port());
        QSignalSpy aHeard(a.service.get(), &MqttSyncDBService::needHttpSync);
        QVERIFY(startBoth(a, b));
        QSignalSpy aLink(a.service.get(), &MqttSyncDBService::connectedChanged);

        Intruder intruder(broker, clientId);
        // It subscribes to nothing: what it receives is a session's it took.
        QVERIFY(intruder.connect());
        b.say(QStringLiteral("o-live"));
        QTRY_VERIFY_WITH_TIMEOUT(heardOrders(aHeard).contains(QStringLiteral("o-live")), 30000);
        QVERIFY(a.connected());
        QVERIFY2(aLink.isEmpty(), "the terminal lost its link when the other client came");

        // What is said while A is away is kept for A alone.
        intruder.client.disconnectFromHost();
        link.cut();
        QTRY_VERIFY_WITH_TIMEOUT(!a.connected(), 30000);
        b.say(QStringLiteral("o-kept"));
        Intruder again(broker, clientId);
        QVERIFY(again.connect());
        QVERIFY(link.open());
        QTRY_VERIFY_WITH_TIMEOUT(heardOrders(aHeard).contains(QStringLiteral("o-kept")), 30000);
        for (const MqttMessage &message : std::as_const(again.messages))
            QVERIFY2(!message.payload.contains("o-kept"), message.payload.constData());
    }

    // A login or broker handed out while the terminal is on the broker is taken at once: on the
    // point's broker a client under the shared login it left no longer puts it off, and a peer of
    // the broker it moved to hears it.
    void aLoginHandedOutIsTakenAtOnce_data()
    {
        QTest::addColumn<bool>("otherBroker");
        QTest::newRow("a login of its own") << false;
        QTest::newRow("another broker") << true;
    }

    void aLoginHandedOutIsTakenAtOnce()
    {
        QFETCH(bool, otherBroker);
        MosquittoBroker broker(QStringLiteral("demo"), QStringLiteral("demo"));
        MosquittoBroker other;
        for (MosquittoBroker *each : {&broker, &other}) {
            each->addLogin(QStringLiteral("terminal-1"), QStringLiteral("first-secret"));
            each->runAsThePoint();
        }
        QVERIFY(broker.start());
        if (otherBroker)
            QVERIFY(other.start());
        Terminal a(QStringLiteral("aaaa"), broker);
        a.service->run();
        QTRY_VERIFY_WITH_TIMEOUT(a.connected(), 30000);

        MosquittoBroker &handed = otherBroker ? other : broker;
        a.user = QStringLiteral("terminal-1");
        a.password = QStringLiteral("first-secret");
        a.configure(true, handed.port());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected(), 30000);

        // The watcher comes under the broker's first login: the shared one on the point's broker.
        Intruder watcher(handed, QString());
        int heartbeats = 0;
        QObject::connect(&watcher.client, &MqttClient::messageReceived, &watcher.client, [&](const MqttMessage &message) {
            if (message.topic == kPointTopic + QStringLiteral("/heartbeat") && message.payload.contains("tr-aaaa"))
                ++heartbeats;
        });
        QVERIFY(watcher.connect());
        QSignalSpy aLink(a.service.get(), &MqttSyncDBService::connectedChanged);
        QVERIFY(watcher.client.subscribe(kPointTopic + QStringLiteral("/#"), 1));
        QTRY_VERIFY_WITH_TIMEOUT(heartbeats >= 3, 30000);
        QVERIFY2(aLink.isEmpty(), "the terminal lost its link when a client of the shared login came");
        QCOMPARE(watcher.client.state(), MqttClient::State::Connected);
    }

    // On the demo's broker, with its logins and their ACL: the shared watching login reads the
    // heartbeats, which carry no guest's data, and nothing else, and publishes nowhere; a
    // terminal's login publishes on its point's own topics only, and reads all of them.
    void theDemoLoginsKeepToTheirTopics()
    {
        MosquittoBroker broker(QStringLiteral("demo"), QStringLiteral("demo"));
        QVERIFY(broker.usePointLogins(kPointTopic, 2));
        broker.runAsThePoint();
        broker.addConfig(QStringLiteral("log_type all"));
        QVERIFY(broker.start());
        const auto [firstLogin, firstPassword] = broker.terminalLogin(1);
        const auto [secondLogin, secondPassword] = broker.terminalLogin(2);
        Intruder watcher(broker, QString());
        Intruder first(broker, QString(), firstLogin, firstPassword);
        Intruder second(broker, QString(), secondLogin, secondPassword);
        for (Intruder *client : {&watcher, &first, &second})
            QVERIFY(client->connect());
        QVERIFY(watcher.client.subscribe(kPointTopic + QStringLiteral("/#"), 1));
        QVERIFY(watcher.client.subscribe(kPointTopic + QStringLiteral("/heartbeat"), 1));
        QVERIFY(second.client.subscribe(kPointTopic + QStringLiteral("/#"), 1));
        const QString heartbeat = kPointTopic + QStringLiteral("/heartbeat");
        const auto heard = [](const Intruder &client, const QByteArray &payload) {
            return std::any_of(client.messages.cbegin(), client.messages.cend(),
                               [&](const MqttMessage &message) { return message.payload == payload; });
        };
        // Both subscriptions stand once the first terminal's heartbeat reaches them.
        QVERIFY(QTest::qWaitFor(
            [&] {
                first.client.publish(heartbeat, "probe", 1);
                return QTest::qWaitFor([&] { return heard(watcher, "probe") && heard(second, "probe"); }, 500);
            },
            30000));

        for (const QString &topic : {kPointTopic, heartbeat, kPointTopic + QStringLiteral("/confirm")})
            QVERIFY(watcher.client.publish(topic, "from the watcher", 1));
        QVERIFY(first.client.publish(kPointTopic + QStringLiteral("/kitchen"), "elsewhere", 1));
        QVERIFY(first.client.publish(QStringLiteral("demo/point/6"), "elsewhere", 1));
        QTRY_COMPARE_WITH_TIMEOUT(broker.output().count("Denied PUBLISH from demo "), 3, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(broker.output().count("Denied PUBLISH from " + firstLogin.toUtf8() + ' '), 2, 30000);

        QVERIFY(first.client.publish(kPointTopic, "a guest's order", 1));
        QVERIFY(first.client.publish(heartbeat, "after", 1));
        QTRY_VERIFY_WITH_TIMEOUT(heard(watcher, "after") && heard(second, "after"), 30000);
        QVERIFY(heard(second, "a guest's order"));
        QVERIFY(!heard(watcher, "a guest's order"));
        for (const Intruder *client : {&watcher, &second})
            QVERIFY(!heard(*client, "from the watcher") && !heard(*client, "elsewhere"));
    }

    // A link lost unasked may have cost messages whatever the broker kept: back with its session
    // the terminal still asks the back office to catch up. Switched off and on, it asks nothing.
    void aLinkLostUnaskedCatchesUp()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        TestSupport::CuttableLink link(broker.port());
        QVERIFY(link.open());
        Terminal a(QStringLiteral("aaaa"), broker);
        a.configure(true, link.port());
        a.service->run();
        QTRY_VERIFY_WITH_TIMEOUT(a.connected(), 30000);
        QSignalSpy catchUp(a.service.get(), &MqttSyncDBService::catchUpNeeded);

        link.cut();
        QTRY_VERIFY_WITH_TIMEOUT(!a.connected(), 30000);
        QVERIFY(link.open());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(catchUp.size(), 1, 30000);

        a.configure(false, link.port());
        QVERIFY(!a.connected());
        a.configure(true, link.port());
        QTRY_VERIFY_WITH_TIMEOUT(a.connected(), 30000);
        // Its session came back: nothing was lost that the broker did not keep. What the broker
        // handed over at the connection was judged before a display's heartbeat said after it, and
        // a catch-up it asked for was queued before that heartbeat listed the display.
        Intruder display(broker, QStringLiteral("kds-1"));
        QVERIFY(display.connect());
        QVERIFY(display.client.publish(kPointTopic + QStringLiteral("/heartbeat"),
                                       R"({"from":"kds-1","type":"kitchen","uuid":"kds-1","name":"Кухня"})", 1));
        QTRY_COMPARE_WITH_TIMEOUT(a.service->deviceModel()->rowCount(), 1, 30000);
        QVERIFY(TestSupport::runQueuedBefore(a.service.get()));
        QCOMPARE(catchUp.size(), 1);
    }

    // A peer's change message heard before its key came (keys not read yet at the start, or the
    // peer's not carried yet) proves nothing yet and puts the terminal out of touch; it is held, and
    // once the exchange carries the key it is taken as if just heard, every one of them: nothing
    // was lost, so no catch-up is asked, and the terminal is back in touch.
    void aChangeHeardBeforeItsSendersKeyIsTakenOnceTheKeyComes()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        Terminal a(QStringLiteral("aaaa"), broker);
        Terminal b(QStringLiteral("bbbb"), broker);
        // Only B's change messages reach A unproven.
        b.service->setHeartbeatInterval(600000);
        ContactWatch watch;
        watch.setPeriod(600000);
        a.service->setContactWatch(&watch);
        SyncDbBackOffice office;
        const auto exchange = [&office](Terminal &terminal, int keys) {
            return PointKeys::exchange(terminal.env, terminal.service.get(), office.port(),
                                       office.tokenFor(terminal.env.terminalUuid.value()), keys);
        };
        QSignalSpy catchUp(a.service.get(), &MqttSyncDBService::catchUpNeeded);
        QVERIFY(exchange(a, 1));
        a.service->run();
        // A fresh broker held no session for A: the catch-up of its start.
        QTRY_VERIFY_WITH_TIMEOUT(a.connected() && catchUp.size() == 1, 30000);
        catchUp.clear();
        // A's reads of the keys begun as it started have ended (on a loaded machine one ran after B's
        // exchange and read B's key). B's key reaches the database they share, but A has not read it.
        QVERIFY(TestSupport::settlePoolWork());
        QVERIFY(exchange(b, 2));
        QCOMPARE(a.service->knownKeys(), 1);
        b.service->run();
        QTRY_VERIFY_WITH_TIMEOUT(b.connected(), 30000);

        // Said until A has heard one: A's subscription stands only some time after it connected.
        const qint64 unproven = MessageProof::unprovenCount();
        int said = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                b.say(QStringLiteral("o-early-%1").arg(++said));
                return QTest::qWaitFor([&] { return watch.dropping(); }, 1000);
            },
            30000));
        QVERIFY(!m_db->has("order", "uuid", QStringLiteral("o-early-%1").arg(said)));
        QVERIFY(exchange(a, 2));
        QTRY_VERIFY_WITH_TIMEOUT(m_db->has("order", "uuid", QStringLiteral("o-early-%1").arg(said)), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!watch.dropping(), 30000);
        QCOMPARE(MessageProof::unprovenCount(), unproven);
        QCOMPARE(catchUp.size(), 0);
    }

    // Where the broker lets another client take the terminal's id, the terminal comes back and
    // is put off again: the third loss within minutes is told to the cashier, once.
    void repeatedTakeoversTellTheCashier()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        Terminal a(QStringLiteral("aaaa"), broker);
        QSignalSpy pushed(a.service.get(), &IService::push);
        a.service->run();
        QTRY_VERIFY_WITH_TIMEOUT(a.connected(), 30000);
        for (int takeover = 1; takeover <= 3; ++takeover) {
            Intruder intruder(broker, QStringLiteral("tr-aaaa"));
            QVERIFY(intruder.connect());
            QTRY_VERIFY_WITH_TIMEOUT(!a.connected(), 30000);
            intruder.client.disconnectFromHost();
            QTRY_VERIFY_WITH_TIMEOUT(a.connected(), 30000);
            QCOMPARE(pushed.size(), takeover < 3 ? 0 : 1);
        }
        QCOMPARE(pushed.first().at(0).value<PushType>(), PushType::Attention);
        QCOMPARE(pushed.first().at(1).toString(), MqttSyncDBService::lostLinksText());
    }

    // Logged in as the terminal it supports, a support instance connects under an id of its own
    // with no lasting session: the terminal stays on the broker, and what the broker keeps for
    // the terminal while it is away is the terminal's.
    void theSupportInstanceHasItsOwnClientId()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        TestSupport::CuttableLink link(broker.port());
        QVERIFY(link.open());
        Terminal a(QStringLiteral("aaaa"), broker);
        Terminal b(QStringLiteral("bbbb"), broker);
        Terminal support(QStringLiteral("aaaa"), broker);
        support.env.isSupportMode.set(true);
        a.configure(true, link.port());
        QSignalSpy aHeard(a.service.get(), &MqttSyncDBService::needHttpSync);
        QVERIFY(startBoth(a, b));
        QSignalSpy aLink(a.service.get(), &MqttSyncDBService::connectedChanged);

        QSignalSpy supportHeard(support.service.get(), &MqttSyncDBService::needHttpSync);
        support.service->run();
        QTRY_VERIFY_WITH_TIMEOUT(support.connected(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(support.service->deviceModel()->rowCount() >= 1, 30000);
        b.say(QStringLiteral("o-live"));
        QTRY_VERIFY_WITH_TIMEOUT(heardOrders(aHeard).contains(QStringLiteral("o-live"))
                                     && heardOrders(supportHeard).contains(QStringLiteral("o-live")),
                                 30000);
        QVERIFY2(aLink.isEmpty(), "the terminal lost its link when its support instance came");
        QVERIFY(support.connected());

        link.cut();
        QTRY_VERIFY_WITH_TIMEOUT(!a.connected(), 30000);
        b.say(QStringLiteral("o-kept"));
        QTRY_VERIFY_WITH_TIMEOUT(heardOrders(supportHeard).contains(QStringLiteral("o-kept")), 30000);
        QVERIFY(link.open());
        QTRY_VERIFY_WITH_TIMEOUT(heardOrders(aHeard).contains(QStringLiteral("o-kept")), 30000);
    }

    // The broker may have dropped what it kept for the terminal while its back office is out of
    // reach: restarted (the session is gone) or past its queue bound while the terminal was
    // away. The terminal is out of touch from its return and stays so while the other
    // terminal's heartbeats and even new rows come in: no catch-up has run; paying asks first.
    void lostMessagesKeepTheTerminalOutOfTouch_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("the broker restarted") << true;
        QTest::newRow("the broker's queue ran full") << false;
    }

    void lostMessagesKeepTheTerminalOutOfTouch()
    {
        QFETCH(bool, restart);
        MosquittoBroker broker;
        broker.addConfig(QStringLiteral("max_queued_messages 2"));
        QVERIFY(broker.start());
        TestSupport::CuttableLink link(broker.port());
        QVERIFY(link.open());
        Terminal a(QStringLiteral("aaaa"), broker);
        Terminal b(QStringLiteral("bbbb"), broker);
        a.configure(true, link.port());
        // A long period: only a loss can put the terminal out of touch within the test.
        ContactWatch watch;
        watch.setPeriod(600000);
        a.service->setContactWatch(&watch);
        // As the core wires it; the back office is out of reach, so no catch-up ever finishes.
        connect(a.service.get(), &MqttSyncDBService::catchUpNeeded, &watch, &ContactWatch::missed);
        QSignalSpy aHeard(a.service.get(), &MqttSyncDBService::needHttpSync);
        QVERIFY(startBoth(a, b));
        // A fresh broker held no session: out of touch until the start's catch-up is done.
        QVERIFY(watch.missing());
        watch.caughtUp();
        QVERIFY(!watch.outOfTouch());

        if (restart) {
            broker.kill();
            QTRY_VERIFY_WITH_TIMEOUT(!a.connected() && !b.connected(), 30000);
            QVERIFY(broker.start());
            QTRY_VERIFY_WITH_TIMEOUT(b.connected(), 30000);
            b.say(QStringLiteral("o-lost"));
        } else {
            // Counts B's change messages at the broker: its subscription stands once B's heartbeat comes.
            Intruder witness(broker, QStringLiteral("witness-1"));
            QVERIFY(witness.connect());
            QVERIFY(witness.client.subscribe(kPointTopic + QStringLiteral("/#"), 1));
            const auto said = [&witness](const QString &topic, const QByteArray &part) {
                return std::count_if(witness.messages.cbegin(), witness.messages.cend(), [&](const MqttMessage &message) {
                    return message.topic == topic && message.payload.contains(part);
                });
            };
            QTRY_VERIFY_WITH_TIMEOUT(said(kPointTopic + QStringLiteral("/heartbeat"), "tr-bbbb") > 0, 30000);
            link.cut();
            QTRY_VERIFY_WITH_TIMEOUT(!a.connected(), 30000);
            // Each order a message of its own, past the bound of what the broker keeps for A.
            for (int order = 0; order < 5; ++order) {
                b.say(QStringLiteral("o-lost-%1").arg(order));
                QTRY_COMPARE_WITH_TIMEOUT(said(kPointTopic, "o-lost-"), order + 1, 30000);
            }
            QVERIFY(link.open());
        }
        QTRY_VERIFY_WITH_TIMEOUT(a.connected(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(watch.outOfTouch(), 30000);
        QVERIFY(watch.missing());

        // B is heard again, heartbeats and rows: still out of touch.
        b.say(QStringLiteral("o-after"));
        QTRY_VERIFY_WITH_TIMEOUT(heardOrders(aHeard).contains(QStringLiteral("o-after")), 30000);
        QVERIFY(watch.outOfTouch());
        QVERIFY2(watch.notice().contains(QStringLiteral("Заказ мог измениться или быть оплачен на другом терминале")),
                 qPrintable(watch.notice()));

        // Paying asks the cashier first; "no" is the answer.
        QSignalSpy asked(&watch, &ContactWatch::request);
        QFuture<bool> pay = watch.askBeforePaying();
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
        QCOMPARE(asked.first().at(0).toString(), ContactWatch::noticeTitle());
        QVERIFY(asked.first().at(1).toString().endsWith(QStringLiteral("Оплатить заказ?")));
        asked.first().at(2).value<std::function<void(bool)>>()(false);
        QTRY_VERIFY_WITH_TIMEOUT(pay.isFinished(), 30000);
        QCOMPARE(pay.result(), false);

        // The back office's catch-up brings the terminal back.
        watch.caughtUp();
        watch.heard();
        QTRY_VERIFY_WITH_TIMEOUT(!watch.outOfTouch(), 30000);
        a.service->setContactWatch(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestMqttSession)
#include "tst_mqttsession.moc"
