#include "db/ThreadStorage.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "services/contact/ContactWatch.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/printing/documents/XReportDocument.h"
#include "support/MosquittoBroker.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/PrintedLines.h"
#include "support/SyncDbBackOffice.h"
#include "support/ShiftFlowTestCase.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QJsonDocument>
#include <QTest>

#include <memory>

// Two terminals of one point, each with its own point database, on one real
// broker: they take turns on one core, the point database every thread uses
// switched from one file to the other, and each holds its own general shift
// in the environment while it is its turn. What one terminal says on the
// broker is heard by the other as a peer's heartbeat.
class TestPointShift : public QObject, public ShiftFlowTestCase
{
    Q_OBJECT

    struct Terminal
    {
        QString path;
        Shift held;
    };

    Terminal m_a;
    Terminal m_b;
    Terminal *m_current = nullptr;
    std::unique_ptr<TestSupport::MosquittoBroker> m_broker;
    std::unique_ptr<MqttClient> m_peer;
    // The other terminal's key, known here through the back office.
    std::unique_ptr<SyncDbBackOffice> m_office;
    std::unique_ptr<PointKeys::Peer> m_hall;
    // The last heartbeat of the core's terminal that named a general shift.
    QJsonObject m_lastBeat;

    void use(Terminal &terminal)
    {
        if (m_current)
            m_current->held = env().generalShift.value();
        TestSupport::settlePoolWork();
        QSqlDatabase gui = db();
        gui.close();
        gui.setDatabaseName(terminal.path);
        QVERIFY(gui.open());
        ThreadStorage::instance()->setDatabase(gui);
        env().generalShift.set(terminal.held);
        env().personalShift.set(Shift());
        m_current = &terminal;
    }

    // The heartbeat naming the shift the terminal holds, as it went out on the broker.
    QJsonObject heartbeatNaming(const QString &uuid)
    {
        m_lastBeat = QJsonObject();
        const bool heard = QTest::qWaitFor(
            [&] {
                return m_lastBeat.value(QStringLiteral("general_shift")).toObject().value(QStringLiteral("uuid")).toString()
                    == uuid;
            },
            30000);
        return heard ? m_lastBeat : QJsonObject();
    }

    // The other terminal's heartbeat reaches the core's terminal, until it is taken in.
    bool hear(QJsonObject beat, const std::function<bool()> &taken)
    {
        beat.insert(QStringLiteral("from"), QStringLiteral("tr-bbbb"));
        beat.insert(QStringLiteral("uuid"), QStringLiteral("bbbb"));
        const QByteArray payload = m_hall->seal(beat, false);
        return QTest::qWaitFor(
            [&] {
                m_peer->publish(PointBroker::kPointTopic + QStringLiteral("/heartbeat"), payload, 1);
                return QTest::qWaitFor(taken, 2000);
            },
            30000);
    }

    // An order taken in the shift on the other terminal reaches the core's terminal.
    bool soldIn(const Shift &shift)
    {
        const QString order = QStringLiteral("order-of-") + shift.uuid;
        const QJsonObject row{{"uuid", order}, {"shift_uuid", shift.uuid}, {"created_at", shift.created_at + 1},
                              {"updated_at", shift.created_at + 1}};
        const QJsonObject message{{"from", "tr-bbbb"}, {"content", QJsonObject{{"order", QJsonArray{row}}}}};
        return PointBroker::publishUntil(*m_peer, m_hall->seal(message), [&] {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE uuid = ?"), {order}).toLongLong() == 1;
        });
    }

    // Published as anyone with the point's broker login can, by the broker's own client.
    bool mosquittoPub(const QString &topic, const QJsonObject &message)
    {
        QProcess pub;
        pub.start(QStringLiteral("mosquitto_pub"),
                  {"-h", "127.0.0.1", "-p", QString::number(m_broker->port()), "-u", m_broker->user(), "-P",
                   m_broker->password(), "-q", "1", "-t", topic, "-m",
                   QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact))});
        return pub.waitForFinished(30000) && pub.exitStatus() == QProcess::NormalExit && pub.exitCode() == 0;
    }

    qlonglong shifts(const QString &where) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM shift WHERE ") + where).toLongLong();
    }
    qlonglong generalShifts() const { return shifts(QStringLiteral("type = 'general'")); }

    QStringList openShift(qint64 at = QDateTime::currentSecsSinceEpoch())
    {
        return texts(dispatch(QStringLiteral("open_shift"), {{"open_date", at}}));
    }

    // Whether the device list of the core's terminal names the device.
    bool listed(const QString &uuid)
    {
        MqttDeviceModel *devices = core().mqttSyncDBService()->deviceModel();
        for (int row = 0; row < devices->rowCount(); ++row) {
            if (devices->data(devices->index(row), MqttDeviceModel::UuidRole).toString() == uuid)
                return true;
        }
        return false;
    }

    AccessResult newOrder()
    {
        return core().services().businessAccessService->can(BusinessAccessService::CreateOrder, QVariant());
    }

    // The hall, the point's main terminal, opens the shift: its heartbeat naming it and its
    // change message carrying it, as they went out on the broker. Then it is the bar's turn:
    // not the main terminal, and cut off the back office.
    void hallOpensThenBar(QJsonObject *heartbeat, QJsonObject *change)
    {
        QJsonObject said;
        connect(m_peer.get(), &MqttClient::messageReceived, this, [&said](const MqttMessage &message) {
            const QJsonObject heard = PointKeys::said(message.payload);
            if (message.topic == PointBroker::kPointTopic && heard.value(QStringLiteral("from")).toString() == "tr-aaaa"
                && heard.value(QStringLiteral("content")).toObject().contains(QStringLiteral("shift")))
                said = heard;
        });
        use(m_a);
        QCOMPARE(openShift().value(0), QStringLiteral("false"));
        const Shift opened = env().generalShift.value();
        *heartbeat = heartbeatNaming(opened.uuid);
        QVERIFY(!heartbeat->isEmpty());
        QVERIFY(heartbeat->value(QStringLiteral("is_master")).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 30000);
        m_peer->disconnect(this);
        said.insert(QStringLiteral("from"), QStringLiteral("tr-bbbb"));
        *change = said;

        use(m_b);
        TermianlConfig config = env().terminalConfig.value();
        config.is_master = false;
        env().terminalConfig.set(config);
        // The back office names the hall the point's main terminal.
        nameMain(QStringLiteral("bbbb"));
        m_office.reset();
        QCOMPARE(generalShifts(), 0);
    }

    void nameMain(const QString &uuid)
    {
        PointConfig point = env().pointConfig.value();
        point.main_terminal_uuid = uuid;
        env().pointConfig.set(point);
    }

    // What the bar shows of the shift: its held shift, the shift list the shift page filters,
    // and the X report's number.
    bool barShows(const Shift &shift)
    {
        ShiftModel &list = env().shiftModel;
        bool inList = false;
        for (int row = 0; row < list.rowCount(); ++row)
            inList = inList || list.data(list.index(row), ShiftModel::UuidRole).toString() == shift.uuid;
        if (env().generalShift.value().uuid != shift.uuid || !env().generalShift.value().isOpened() || !inList)
            return false;
        Printing::XReportDocument report(shift.uuid, &env());
        if (!TestSupport::waitFor(report.init(), 30000))
            return false;
        const QString number = QStringLiteral("Смена №%1").arg(shift.number);
        return PrintedLines::of(report).join(QLatin1Char('\n')).contains(number);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
    }

    void init()
    {
        QVERIFY(setUpShiftCore());
        m_a = {db().databaseName(), Shift()};
        m_b = {m_a.path + QStringLiteral(".b"), Shift()};
        m_current = nullptr;
        // The other terminal starts from the same users and legal entities.
        QVERIFY(exec(QStringLiteral("VACUUM INTO ?"), {m_b.path}));

        m_broker = std::make_unique<TestSupport::MosquittoBroker>();
        QVERIFY(m_broker->start());
        MqttSyncDBService *exchange = core().mqttSyncDBService();
        exchange->setHeartbeatInterval(100);
        PointBroker::join(env(), exchange, *m_broker);
        m_office = std::make_unique<SyncDbBackOffice>();
        m_hall = std::make_unique<PointKeys::Peer>(QStringLiteral("bbbb"));
        QVERIFY(PointKeys::meet(env(), exchange, *m_office, *m_hall));
        m_peer = std::make_unique<MqttClient>();
        connect(m_peer.get(), &MqttClient::messageReceived, this, [this](const MqttMessage &message) {
            const QJsonObject said = PointKeys::said(message.payload);
            if (message.topic == PointBroker::kPointTopic + QStringLiteral("/heartbeat")
                && said.value(QStringLiteral("from")).toString() == QStringLiteral("tr-aaaa"))
                m_lastBeat = said;
        });
        QVERIFY(PointBroker::connectPeer(*m_peer, *m_broker));
        QVERIFY(QTest::qWaitFor([&] { return exchange->isConnected(); }, 30000));
        // Both terminals may open a general shift.
        TermianlConfig config = env().terminalConfig.value();
        config.is_master = true;
        env().terminalConfig.set(config);
    }

    void cleanup()
    {
        core().mqttSyncDBService()->stop();
        m_peer.reset();
        TestSupport::settlePoolWork();
        m_hall.reset();
        m_office.reset();
        m_broker.reset();
        if (m_current != &m_a && m_current)
            use(m_a);
        m_current = nullptr;
        drop();
        QFile::remove(m_b.path);
    }

    // The back office lost the point's shift; terminal A, the main one as the
    // back office names it, still holds it open and sells in it. Terminal B,
    // starting without it, hears it from A's heartbeat and joins it; opening
    // the shift on B then opens no second one.
    void aTerminalJoinsTheShiftItsPeerHoldsOpen()
    {
        nameMain(QStringLiteral("bbbb"));
        use(m_a);
        QCOMPARE(openShift().value(0), QStringLiteral("false"));
        const Shift first = env().generalShift.value();
        const QJsonObject beat = heartbeatNaming(first.uuid);
        QVERIFY(!beat.isEmpty());

        use(m_b);
        QCOMPARE(generalShifts(), 0);
        QVERIFY(soldIn(first));
        QVERIFY(hear(beat, [&] { return env().generalShift.value().uuid == first.uuid; }));
        QVERIFY(env().generalShift.value().isOpened());
        QCOMPARE(openShift(), (QStringList{"Невозможно открыть смену!", "Общая смена уже открыта"}));
        // Started again without it: the opening joins the shift heard, and writes nothing.
        env().generalShift.set(Shift());
        QCOMPARE(openShift(), (QStringList{"false", QString::number(first.created_at)}));
        QCOMPARE(env().generalShift.value().uuid, first.uuid);
        QCOMPARE(generalShifts(), 1);
        QCOMPARE(queued("shift").size(), 0);
        QVERIFY(newOrder().allowed);
    }

    // Apart (no broker between them), A and then B open a shift each and sell
    // in it. Once they hear each other, each keeps its own; B, in the later
    // one, takes no new order and names both, A goes on. B closes its shift
    // and, opening again, joins A's: one general shift is left open at the point.
    // Each hears the other under the name the back office gives the main terminal.
    void twoShiftsOpenedApartLeaveOneOpen()
    {
        nameMain(QStringLiteral("bbbb"));
        use(m_a);
        QCOMPARE(openShift().value(0), QStringLiteral("false"));
        const Shift first = env().generalShift.value();
        use(m_b);
        QCOMPARE(openShift(first.created_at + 60).value(0), QStringLiteral("false"));
        const Shift second = env().generalShift.value();
        QVERIFY(second.created_at > first.created_at);
        const QJsonObject fromB = heartbeatNaming(second.uuid);
        QVERIFY(!fromB.isEmpty());

        use(m_a);
        const QJsonObject fromA = heartbeatNaming(first.uuid);
        QVERIFY(!fromA.isEmpty());
        QVERIFY(soldIn(second));
        QStringList told;
        connect(&core(), &AppCore::push, this, [&told](int, const QString &text) { told << text; });
        QVERIFY(hear(fromB, [&] { return shifts(QStringLiteral("uuid = '%1'").arg(second.uuid)) == 1; }));
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), 30000);
        QVERIFY2(told.first().startsWith(QStringLiteral("На точке открыты две общие смены: №1 от ")), qPrintable(told.first()));
        TestSupport::settlePoolWork();
        QCOMPARE(env().generalShift.value().uuid, first.uuid);
        QVERIFY(newOrder().allowed);

        use(m_b);
        QVERIFY(soldIn(first));
        QVERIFY(hear(fromA, [&] { return shifts(QStringLiteral("uuid = '%1'").arg(first.uuid)) == 1; }));
        TestSupport::settlePoolWork();
        QCOMPARE(env().generalShift.value().uuid, second.uuid);
        const AccessResult refused = newOrder();
        QVERIFY(!refused.allowed);
        QVERIFY2(refused.message.startsWith(QStringLiteral("На точке открыты две общие смены: №1 от ")),
                 qPrintable(refused.message));
        QVERIFY2(refused.message.contains(QStringLiteral("Закройте общую смену №1 от ")), qPrintable(refused.message));

        QCOMPARE(texts(dispatch(QStringLiteral("close_shift"), {{"close_date", QDateTime::currentSecsSinceEpoch()}})).value(0),
                 QStringLiteral("false"));
        QCOMPARE(openShift().value(0), QStringLiteral("false"));
        QCOMPARE(env().generalShift.value().uuid, first.uuid);
        QVERIFY(newOrder().allowed);
        QCOMPARE(shifts(QStringLiteral("type = 'general' AND ifnull(closed_at, 0) = 0")), 1);
    }

    // With the point's broker login and mosquitto_pub: heartbeats naming a
    // shift "opened" ten minutes before the held one, or two days ahead, and a
    // change message closing the held shift fiscally, none of them signed. No
    // made-up shift is stored, new orders still go into the held shift, the
    // forged close changes nothing; the same close proven by the other
    // terminal ends the shift here as a peer's close does and runs no Z: the
    // register is named to the cashier instead.
    void forgedShiftsOverTheBrokerRunNothing()
    {
        use(m_a);
        addRegister(kFirstEntity);
        QCOMPARE(openShift().value(0), QStringLiteral("false"));
        const Shift held = env().generalShift.value();
        QStringList questions;
        connect(&core(), &AppCore::request, this,
                [&](const QString &, const QString &text, const std::function<void(bool)> &) { questions << text; });
        const auto forged = [&](const QString &uuid, qint64 openedAt) {
            return QJsonObject{{"from", "tr-bbbb"},
                               {"uuid", "bbbb"},
                               {"type", "terminal"},
                               {"general_shift", QJsonObject{{"uuid", uuid},
                                                             {"type", "general"},
                                                             {"number", 1},
                                                             {"created_at", openedAt},
                                                             {"updated_at", openedAt}}}};
        };
        const QString heartbeat = PointBroker::kPointTopic + QStringLiteral("/heartbeat");
        QVERIFY(mosquittoPub(heartbeat, forged(QStringLiteral("made-up-earlier"), held.created_at - 600)));
        QVERIFY(mosquittoPub(heartbeat, forged(QStringLiteral("made-up-ahead"), held.created_at + 2 * 86400)));
        // Heard in order: once this display is listed, the heartbeats before it were judged.
        QVERIFY(mosquittoPub(heartbeat, {{"uuid", "kds-1"}, {"type", "kitchen"}}));
        QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("kds-1")), 30000);
        TestSupport::settlePoolWork();
        QCOMPARE(shifts(QStringLiteral("uuid LIKE 'made-up-%'")), 0);
        QCOMPARE(env().generalShift.value().uuid, held.uuid);
        QVERIFY(newOrder().allowed);

        const QJsonObject close{{"from", "tr-bbbb"},
                                {"content", QJsonObject{{"shift", QJsonArray{QJsonObject{
                                                                    {"uuid", held.uuid},
                                                                    {"type", "general"},
                                                                    {"number", held.number},
                                                                    {"created_at", held.created_at},
                                                                    {"updated_at", held.created_at + 5},
                                                                    {"closed_at", held.created_at + 5},
                                                                    {"is_fiscal", true}}}}}}};
        // A close said by anyone with the login proves nothing: the shift stays open, nobody is asked.
        QVERIFY(mosquittoPub(PointBroker::kPointTopic, close));
        QVERIFY(mosquittoPub(heartbeat, {{"uuid", "kds-2"}, {"type", "kitchen"}}));
        QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("kds-2")), 30000);
        TestSupport::settlePoolWork();
        QVERIFY(env().generalShift.value().isOpened());
        QVERIFY(questions.isEmpty());
        QVERIFY(newOrder().allowed);

        // Said by the other terminal itself, not the point's main one, it closes nothing either.
        m_peer->publish(PointBroker::kPointTopic, m_hall->seal(close), 1);
        m_peer->publish(heartbeat, QJsonDocument(QJsonObject{{"uuid", "kds-3"}, {"type", "kitchen"}}).toJson(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("kds-3")), 30000);
        TestSupport::settlePoolWork();
        QVERIFY(env().generalShift.value().isOpened());
        QVERIFY(questions.isEmpty());

        // Said by the point's main terminal, it ends the shift here.
        nameMain(QStringLiteral("bbbb"));
        QVERIFY(PointBroker::publishUntil(*m_peer, m_hall->seal(close), [&] { return !env().generalShift.value().isOpened(); }));
        QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, 30000);
        QVERIFY2(questions.first().startsWith(QStringLiteral("Общая смена №%1 закрыта на другом терминале, а смена "
                                                             "кассы не закрыта: ")
                                                  .arg(held.number)),
                 qPrintable(questions.first()));
        TestSupport::settlePoolWork();
        QCOMPARE(shifts(QStringLiteral("uuid LIKE 'made-up-%'")), 0);
        QCOMPARE(generalShifts(), 1);
        QVERIFY(!registerLog().join(' ').contains(QStringLiteral("CloseShift")));
    }

    // The bar, cut off the back office, holds the shift as soon as the hall, the point's main
    // terminal, says it: by its heartbeat, or by its change message once its heartbeat (naming
    // no shift) proved it the main one. Its shift page and X report then show the shift.
    void theBarHoldsTheShiftTheMainTerminalSays_data()
    {
        QTest::addColumn<bool>("byHeartbeat");
        QTest::newRow("heartbeat") << true;
        QTest::newRow("change message") << false;
    }

    void theBarHoldsTheShiftTheMainTerminalSays()
    {
        QFETCH(bool, byHeartbeat);
        QJsonObject heartbeat;
        QJsonObject change;
        hallOpensThenBar(&heartbeat, &change);
        if (QTest::currentTestFailed())
            return;
        Shift opened;
        opened.fromJson(heartbeat.value(QStringLiteral("general_shift")).toObject());
        if (byHeartbeat) {
            QVERIFY(hear(heartbeat, [&] { return env().generalShift.value().uuid == opened.uuid; }));
        } else {
            heartbeat.remove(QStringLiteral("general_shift"));
            QVERIFY(hear(heartbeat, [this] { return listed(QStringLiteral("bbbb")); }));
            QVERIFY(PointBroker::publishUntil(*m_peer, m_hall->seal(change),
                                              [&] { return env().generalShift.value().uuid == opened.uuid; }));
        }
        QTRY_VERIFY_WITH_TIMEOUT(barShows(opened), 30000);
        QCOMPARE(generalShifts(), 1);
        QVERIFY(newOrder().allowed);
    }

    // What does not hold the shift at the bar: the word of a terminal the back office does not
    // name the main one, whatever its heartbeat says of itself, the main one's word stamped two
    // days ahead, and a heartbeat claiming to be the main one's without its seal or under another
    // key. Nothing is written, and the bar holds no shift.
    // A back office that names no main terminal: no terminal's word holds a general shift, and
    // the bar, cut off the back office, opens no second one while it hears the hall holding one.
    void noSecondGeneralShiftWhereNoMainTerminalIsNamed()
    {
        QJsonObject heartbeat;
        QJsonObject change;
        hallOpensThenBar(&heartbeat, &change);
        if (QTest::currentTestFailed())
            return;
        nameMain(QString());
        // The office of that protocol gives each terminal's record the master's mark.
        TermianlConfig config = env().terminalConfig.value();
        config.is_master = true;
        env().terminalConfig.set(config);
        ContactWatch *watch = core().services().contactWatch;
        QVERIFY(watch);
        QVERIFY(hear(heartbeat, [watch] { return watch->peerHoldsGeneralShift(); }));
        const QStringList refused = openShift();
        QVERIFY2(refused.contains(QStringLiteral("Общая смена открыта на другом терминале точки")), qPrintable(refused.join(u'|')));
        QCOMPARE(generalShifts(), 0);
        QVERIFY(!env().generalShift.value().isOpened());
    }

    void theBarHoldsNoShiftOnAnotherWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("not the main terminal") << QStringLiteral("not main");
        QTest::newRow("main, stamped ahead") << QStringLiteral("ahead");
        QTest::newRow("unsigned") << QStringLiteral("unsigned");
        QTest::newRow("sealed by a key the back office never carried") << QStringLiteral("forged");
    }

    void theBarHoldsNoShiftOnAnotherWord()
    {
        QFETCH(QString, word);
        QJsonObject heartbeat;
        QJsonObject change;
        hallOpensThenBar(&heartbeat, &change);
        if (QTest::currentTestFailed())
            return;
        heartbeat.insert(QStringLiteral("from"), QStringLiteral("tr-bbbb"));
        heartbeat.insert(QStringLiteral("uuid"), QStringLiteral("bbbb"));
        if (word == QStringLiteral("not main")) {
            nameMain(QStringLiteral("cccc"));
            heartbeat.insert(QStringLiteral("is_master"), true);
        }
        if (word == QStringLiteral("ahead")) {
            QJsonObject shift = heartbeat.value(QStringLiteral("general_shift")).toObject();
            const qint64 ahead = QDateTime::currentSecsSinceEpoch() + 2 * 86400;
            shift.insert(QStringLiteral("created_at"), ahead);
            shift.insert(QStringLiteral("updated_at"), ahead);
            heartbeat.insert(QStringLiteral("general_shift"), shift);
        }
        QByteArray payload = m_hall->seal(heartbeat, false);
        if (word == QStringLiteral("unsigned"))
            payload = QJsonDocument(heartbeat).toJson();
        if (word == QStringLiteral("forged"))
            payload = PointKeys::Peer(QStringLiteral("bbbb")).seal(heartbeat, false);
        const QString topic = PointBroker::kPointTopic + QStringLiteral("/heartbeat");
        // Said by the same client after it: once this display is listed, the word before it was heard.
        m_peer->publish(topic, payload, 1);
        m_peer->publish(topic, QJsonDocument(QJsonObject{{"uuid", "kds-1"}, {"type", "kitchen"}}).toJson(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(listed(QStringLiteral("kds-1")), 30000);
        TestSupport::settlePoolWork();
        QCOMPARE(generalShifts(), 0);
        QVERIFY(!env().generalShift.value().isOpened());
    }
};

QTEST_GUILESS_MAIN(TestPointShift)
#include "tst_pointshift.moc"
