#include "support/MosquittoBroker.h"

#include "services/mqtt/MqttClient.h"
#include "support/Barriers.h"

#include <QSignalSpy>
#include <QTest>

using TestSupport::MosquittoBroker;
using State = MqttClient::State;

// The client over libmosquitto against a real broker that demands a login:
// states, refused logins, QoS 1 both ways and a broker that dies and returns.
class TestMqttClient : public QObject
{
    Q_OBJECT

private:
    static void configure(MqttClient &client, const MosquittoBroker &broker)
    {
        client.setHostname(QStringLiteral("127.0.0.1"));
        client.setPort(broker.port());
        client.setUsername(broker.user());
        client.setPassword(broker.password());
    }

    static bool connectTo(MqttClient &client, const MosquittoBroker &broker)
    {
        configure(client, broker);
        client.connectToHost();
        return QTest::qWaitFor([&] { return client.state() == State::Connected; }, 30000);
    }

    // Subscribes and waits until the subscription stands: the broker takes a client's packets in
    // order, so the client's own message on the topic comes back once it does.
    static bool subscribed(MqttClient &client, const QString &filter, const QString &topic)
    {
        QSignalSpy heard(&client, &MqttClient::messageReceived);
        return client.subscribe(filter, 1) && client.publish(topic, "probe", 1)
            && QTest::qWaitFor([&] { return !heard.isEmpty(); }, 30000);
    }

    // Waits until the broker has handed on what sender published on topic before: a witness
    // subscribed to it hears what sender publishes there after, in the order published.
    static bool handedOn(MqttClient &sender, const MosquittoBroker &broker, const QString &topic)
    {
        MqttClient witness;
        if (!connectTo(witness, broker) || !subscribed(witness, topic, topic))
            return false;
        QSignalSpy heard(&witness, &MqttClient::messageReceived);
        return sender.publish(topic, "after", 1) && QTest::qWaitFor(
                   [&] { return !heard.isEmpty() && heard.last().at(0).value<MqttMessage>().payload == "after"; },
                   30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
    }

    // Connecting reports Connecting then Connected, on the client's thread;
    // a message published with QoS 1 reaches a subscriber byte for byte.
    void connectsSubscribesAndDelivers()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient sender;
        MqttClient receiver;
        QSignalSpy states(&receiver, &MqttClient::stateChanged);
        QVERIFY(connectTo(receiver, broker));
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.at(0).at(0).value<State>(), State::Connecting);
        QCOMPARE(states.at(1).at(0).value<State>(), State::Connected);

        QSignalSpy messages(&receiver, &MqttClient::messageReceived);
        QThread *mainThread = QThread::currentThread();
        QThread *deliveredOn = nullptr;
        connect(&receiver, &MqttClient::messageReceived, this,
                [&deliveredOn](const MqttMessage &) { deliveredOn = QThread::currentThread(); });
        QVERIFY(subscribed(receiver, QStringLiteral("dom/point/7/#"), QStringLiteral("dom/point/7/probe")));
        QVERIFY(connectTo(sender, broker));
        messages.clear();
        const QByteArray payload = QStringLiteral("{\"from\":\"tr-1\",\"name\":\"Касса\"}").toUtf8();
        QVERIFY(sender.publish(QStringLiteral("dom/point/7/heartbeat"), payload, 1));
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 30000);
        const auto message = messages.first().at(0).value<MqttMessage>();
        QCOMPARE(message.topic, QStringLiteral("dom/point/7/heartbeat"));
        QCOMPARE(message.payload, payload);
        QCOMPARE(deliveredOn, mainThread);

        // Other topics are not delivered; the point topic itself is.
        messages.clear();
        QVERIFY(sender.publish(QStringLiteral("dom/point/8"), "other", 1));
        QVERIFY(sender.publish(QStringLiteral("dom/point/7"), "mine", 1));
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).value<MqttMessage>().payload, QByteArray("mine"));
    }

    void refusesWithoutValidLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("anonymous") << QString() << QString();
        QTest::newRow("wrong password") << QStringLiteral("terminal") << QStringLiteral("wrong");
        QTest::newRow("unknown user") << QStringLiteral("guest") << QStringLiteral("secret");
    }

    // The broker's login is the gate: without it the client ends Disconnected
    // and stays so (the library does not retry by itself).
    void refusesWithoutValidLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        QSignalSpy states(&client, &MqttClient::stateChanged);
        client.setPort(broker.port());
        client.setUsername(user);
        client.setPassword(password);
        client.connectToHost();
        QTRY_VERIFY(states.size() >= 2);
        QCOMPARE(client.state(), State::Disconnected);
        QTest::qWait(1500);
        QCOMPARE(client.state(), State::Disconnected);
        for (const QList<QVariant> &args : states)
            QVERIFY(args.at(0).value<State>() != State::Connected);
        QVERIFY(!client.subscribe(QStringLiteral("#"), 1));
    }

    // Nobody listening: Disconnected through the event loop, never Connected.
    void unreachableBrokerEndsDisconnected()
    {
        MqttClient client;
        QSignalSpy states(&client, &MqttClient::stateChanged);
        client.setPort(TestSupport::closedPort());
        client.setUsername(QStringLiteral("terminal"));
        client.setPassword(QStringLiteral("secret"));
        client.connectToHost();
        QCOMPARE(client.state(), State::Connecting);
        QTRY_COMPARE(client.state(), State::Disconnected);
        QTest::qWait(1500);
        QCOMPARE(client.state(), State::Disconnected);
        QCOMPARE(states.size(), 2);
    }

    // A broker killed by its pid: the client reports Disconnected; once the
    // broker is back, a new connect and subscription deliver again.
    void reconnectsAfterBrokerRestart()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        QVERIFY(connectTo(client, broker));
        broker.kill();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), State::Disconnected, 30000);

        // While the broker is down a connect fails again.
        client.connectToHost();
        QTRY_COMPARE(client.state(), State::Disconnected);

        QVERIFY(broker.start());
        client.connectToHost();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), State::Connected, 30000);
        QSignalSpy messages(&client, &MqttClient::messageReceived);
        QVERIFY(client.subscribe(QStringLiteral("a/#"), 1));
        // Its own message, taken after the subscription.
        QVERIFY(client.publish(QStringLiteral("a/b"), "again", 1));
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 30000);
        QCOMPARE(messages.first().at(0).value<MqttMessage>().payload, QByteArray("again"));
    }

    // A closed connection delivers nothing more and can be opened again.
    void disconnectStopsDelivery()
    {
        MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient client;
        MqttClient sender;
        QVERIFY(connectTo(client, broker));
        QVERIFY(connectTo(sender, broker));
        QSignalSpy messages(&client, &MqttClient::messageReceived);
        QVERIFY(subscribed(client, QStringLiteral("t"), QStringLiteral("t")));
        QVERIFY(sender.publish(QStringLiteral("t"), "x", 1));
        QTRY_COMPARE(messages.size(), 2);
        client.disconnectFromHost();
        QCOMPARE(client.state(), State::Disconnected);
        messages.clear();
        QVERIFY(sender.publish(QStringLiteral("t"), "y", 1));
        QVERIFY(handedOn(sender, broker, QStringLiteral("t")));
        QVERIFY(TestSupport::runQueuedBefore(&client));
        QVERIFY(messages.isEmpty());
        QVERIFY(!client.publish(QStringLiteral("t"), "z", 1));

        client.connectToHost();
        QTRY_COMPARE(client.state(), State::Connected);
    }

    // With a stable id the broker keeps the session while the client is away:
    // what its subscription matched meanwhile is handed over when it is back,
    // and the connection says the session was there. Without an id nothing is
    // kept, and no session is present.
    void aStableIdKeepsTheSession_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("kept");
        QTest::newRow("stable id") << QStringLiteral("tr-cccc") << true;
        QTest::newRow("no id") << QString() << false;
    }

    void aStableIdKeepsTheSession()
    {
        QFETCH(QString, id);
        QFETCH(bool, kept);
        MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttClient away;
        away.setClientId(id);
        QVERIFY(connectTo(away, broker));
        QVERIFY(!away.sessionPresent());
        QSignalSpy messages(&away, &MqttClient::messageReceived);
        QVERIFY(subscribed(away, QStringLiteral("dom/point/7/#"), QStringLiteral("dom/point/7/probe")));
        MqttClient sender;
        QVERIFY(connectTo(sender, broker));

        away.disconnectFromHost();
        messages.clear();
        QVERIFY(sender.publish(QStringLiteral("dom/point/7"), "paid meanwhile", 1));
        // Through the broker and back: the broker has taken it.
        QVERIFY(handedOn(sender, broker, QStringLiteral("dom/point/7")));

        QVERIFY(connectTo(away, broker));
        QCOMPARE(away.sessionPresent(), kept);
        if (kept) {
            QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 30000);
            QCOMPARE(messages.first().at(0).value<MqttMessage>().payload, QByteArray("paid meanwhile"));
        } else {
            // What the broker hands over at the connection comes before the answer to anything
            // the client asks after it: only its own probe comes.
            QVERIFY(subscribed(away, QStringLiteral("dom/point/7/#"), QStringLiteral("dom/point/7/probe")));
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.first().at(0).value<MqttMessage>().payload, QByteArray("probe"));
        }
    }
};

QTEST_GUILESS_MAIN(TestMqttClient)
#include "tst_mqttclient.moc"
