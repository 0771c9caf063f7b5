#include "core/PoolWork.h"
#include "services/mqtt/MessageProof.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/RelayedMessages.h"
#include "support/ItemFlowTestCase.h"
#include "support/MosquittoBroker.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

using TestSupport::MosquittoBroker;

// A terminal of the point on a real broker answers the hall's catch-up of its own rows: with the
// hall's own change messages as it kept them to pass on, each its text unchanged, seal and all, in
// the order sealed, split into answers under the message bound, the last one marked; none of
// another terminal's, no rows of its own and no money writes of its word.
class TestCatchUpAnswer : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    std::unique_ptr<MosquittoBroker> m_broker;
    std::unique_ptr<SyncDbBackOffice> m_office;
    std::unique_ptr<PointKeys::Peer> m_hall;
    std::unique_ptr<MqttClient> m_wire;

    MqttSyncDBService *peers() { return core().mqttSyncDBService(); }

    // A change message of the peer of about `bytes`, as it would have been heard.
    static QByteArray says(PointKeys::Peer &peer, int uuid, qsizetype bytes)
    {
        return peer.says({{"order", QJsonArray{QJsonObject{{"uuid", TestSupport::fixtureUuid('o', uuid)},
                                                           {"comment", QString(bytes, QLatin1Char('x'))}}}}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        m_broker = std::make_unique<MosquittoBroker>();
        QVERIFY(m_broker->start());
    }

    void init()
    {
        QVERIFY(setUpCore());
        m_office = std::make_unique<SyncDbBackOffice>();
        m_hall = std::make_unique<PointKeys::Peer>(QStringLiteral("bbbb"));
        PointBroker::join(env(), peers(), *m_broker);
        QVERIFY(PointKeys::meet(env(), peers(), *m_office, *m_hall));
        QVERIFY(QTest::qWaitFor([&] { return peers()->isConnected(); }, 30000));
        m_wire = std::make_unique<MqttClient>();
        QVERIFY(PointBroker::connectPeer(*m_wire, *m_broker));
    }

    void cleanup()
    {
        m_wire.reset();
        peers()->stop();
        TestSupport::settlePoolWork();
        m_hall.reset();
        m_office.reset();
        drop();
    }

    void theHallsOwnMessagesGoBackUnchanged()
    {
        // Three of the hall's, two of them within the bound, one taken by the office already, and one
        // of another terminal's.
        const qsizetype part = MqttSyncDBService::contentBound * 2 / 5;
        const QList<QByteArray> hall{says(*m_hall, 1, part), says(*m_hall, 2, part), says(*m_hall, 3, part)};
        PointKeys::Peer terrace(QStringLiteral("cccc"));
        for (const QByteArray &message : hall)
            QVERIFY(TestSupport::waitFor(RelayedMessages::keep(m_hall->from(), message)));
        QVERIFY(TestSupport::waitFor(RelayedMessages::keep(terrace.from(), says(terrace, 4, 100))));
        const QString seal = QJsonDocument::fromJson(hall.first()).object().value(MessageProof::sealKey).toString();
        QVERIFY(TestSupport::waitFor(PoolWork::run(QThreadPool::globalInstance(), [seal] { RelayedMessages::taken({seal}); })));

        QList<QJsonObject> answers;
        connect(m_wire.get(), &MqttClient::messageReceived, this, [&answers](const MqttMessage &message) {
            const QJsonObject object = QJsonDocument::fromJson(message.payload).object();
            if (message.topic == PointBroker::kPointTopic && object.contains(QStringLiteral("rows_of"))) {
                QVERIFY(message.payload.size() <= MessageProof::messageBound);
                answers << object;
            }
        });
        const QByteArray beat = m_hall->seal({{"from", m_hall->from()}, {"type", "terminal"}, {"uuid", m_hall->uuid()},
                                              {"name", "Зал"}, {"is_master", false}, {"catch_up", true}},
                                             false);
        QVERIFY(m_wire->publish(PointBroker::kPointTopic + QStringLiteral("/heartbeat"), beat, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!answers.isEmpty() && answers.constLast().value(QStringLiteral("last")).toBool(), 30000);

        QCOMPARE(answers.size(), 2);
        QList<QByteArray> carried;
        for (const QJsonObject &answer : std::as_const(answers)) {
            QCOMPARE(answer.value(QStringLiteral("rows_of")).toString(), m_hall->from());
            QCOMPARE(answer.value(QStringLiteral("from")).toString(), QStringLiteral("tr-aaaa"));
            QCOMPARE(answer.value(QStringLiteral("content")).toObject(), QJsonObject());
            QVERIFY(!answer.contains(QStringLiteral("writes")));
            for (const QJsonValue &text : answer.value(QStringLiteral("sealed")).toArray())
                carried << text.toString().toUtf8();
        }
        QVERIFY(!answers.first().contains(QStringLiteral("last")));
        QCOMPARE(carried, hall);
    }
};

QTEST_GUILESS_MAIN(TestCatchUpAnswer)
#include "tst_catchupanswer.moc"
