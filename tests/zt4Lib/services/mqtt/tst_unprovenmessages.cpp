#include "services/mqtt/MessageProof.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttDeviceModel.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/mqtt/TerminalKey.h"
#include "support/ItemFlowTestCase.h"
#include "support/MigratedPointDatabase.h"
#include "support/MosquittoBroker.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

using TestSupport::MosquittoBroker;

// A terminal of the point on a real broker, whose login anybody may hold: the
// point's hall terminal ("bbbb") is known to it through the back office, and a
// second client of the broker (the hall's own connection, or an attacker's, or
// mosquitto_pub) says whatever it likes. What proves nothing (no signature, a
// key the back office never carried, a wrong signature, a message heard
// before) moves no money, document, stock, shift or number and is logged as
// unproven (held, when only its sender's key is missing); a giant message is refused before it is parsed, off the GUI
// thread; a flood of forgeries does not hold back the hall's real message.
class TestUnprovenMessages : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kReceipt = TestSupport::fixtureUuid('r', 1);
    static inline const QString kPaidReceipt = TestSupport::fixtureUuid('r', 2);
    static inline const QString kPaidOrder = TestSupport::fixtureUuid('o', 2);
    static inline const QString kWithdrawal = TestSupport::fixtureUuid('t', 1);
    static inline const QString kClient = TestSupport::fixtureUuid('c', 1);
    static inline const QString kKeg = TestSupport::fixtureUuid('k', 1);
    // The hall's real orders, numbered from 71, which show its message was heard.
    static constexpr int kFirstHallNumber = 71;

    std::unique_ptr<MosquittoBroker> m_broker;
    std::unique_ptr<SyncDbBackOffice> m_office;
    std::unique_ptr<PointKeys::Peer> m_hall;
    std::unique_ptr<MqttClient> m_wire;
    int m_hallNumber = kFirstHallNumber - 1;

    MqttSyncDBService *peers() { return core().mqttSyncDBService(); }

    // Everything a forgery could move, the hall's own orders left out.
    QStringList stored() const
    {
        QStringList all;
        for (const QString &table : {QStringLiteral("receipt"), QStringLiteral("receipt_item"),
                                     QStringLiteral("receipt_payment"), QStringLiteral("receipt_fiscal"),
                                     QStringLiteral("shift"), QStringLiteral("shift_transaction"),
                                     QStringLiteral("client"), QStringLiteral("keg"), QStringLiteral("keg_action"),
                                     QStringLiteral("sync")}) {
            all << table;
            all << rows(QStringLiteral("SELECT * FROM `%1` ORDER BY 1, 2").arg(table));
        }
        const QString hall = QStringLiteral("number BETWEEN %1 AND 99").arg(kFirstHallNumber);
        all << rows(QStringLiteral("SELECT * FROM `order` WHERE NOT (%1) ORDER BY uuid").arg(hall));
        // What waits for the back office; its orders are those above.
        all << rows(QStringLiteral("SELECT name, body FROM mqtt_sync WHERE name <> 'order' ORDER BY rowid"));
        return all;
    }

    // The hall's real order of the shift, sent after whatever came before it on the wire: once it is
    // stored, all that came before has been judged.
    QJsonObject hallOrder()
    {
        ++m_hallNumber;
        const QString uuid = TestSupport::fixtureUuid('o', 700 + m_hallNumber);
        return {{"uuid", uuid},        {"number", m_hallNumber}, {"shift_uuid", kShift},
                {"created_at", 1700000050}, {"updated_at", 1700000050}};
    }
    QByteArray hallBeat()
    {
        return m_hall->seal({{"from", m_hall->from()}, {"type", "terminal"}, {"uuid", m_hall->uuid()}, {"name", "Зал"},
                             {"is_master", false}},
                            false);
    }
    bool isStored(const QString &uuid) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE uuid = ?"), {uuid}).toInt() == 1;
    }
    // The hall's message, sent until its order is stored; sealed afresh each time, so that a copy
    // still on its way once the order is stored is no replay, and counts as nothing unproven.
    bool hallSays(const QJsonObject &order)
    {
        const QString uuid = order.value("uuid").toString();
        return QTest::qWaitFor(
            [&] {
                m_wire->publish(PointBroker::kPointTopic, m_hall->says({{"order", QJsonArray{order}}}), 1);
                return QTest::qWaitFor([&] { return isStored(uuid); }, 2000);
            },
            30000);
    }
    // The hall's message as it was sealed, sent once: the terminal heard the hall before, so its
    // subscription stands, and the message said again would be a replay.
    bool hallSaid(const QByteArray &payload, const QJsonObject &order)
    {
        const QString uuid = order.value("uuid").toString();
        return m_wire->publish(PointBroker::kPointTopic, payload, 1) && QTest::qWaitFor([&] { return isStored(uuid); }, 30000);
    }

    static QStringList unproven(const TestSupport::LogCapture &log)
    {
        QStringList lines;
        for (const auto &line : log.lines(Logger::Warning)) {
            if (line.text.contains(QStringLiteral("unproven")))
                lines << line.text;
        }
        return lines;
    }

    bool mosquittoPub(const QByteArray &payload)
    {
        const QString publisher = QStandardPaths::findExecutable(QStringLiteral("mosquitto_pub"));
        QTemporaryFile file;
        if (publisher.isEmpty() || !file.open() || file.write(payload) != payload.size() || !file.flush())
            return false;
        QProcess pub;
        pub.start(publisher, {"-h", "127.0.0.1", "-p", QString::number(m_broker->port()), "-u", m_broker->user(), "-P",
                              m_broker->password(), "-q", "1", "-t", PointBroker::kPointTopic, "-f", file.fileName()});
        return pub.waitForFinished(30000) && pub.exitCode() == 0;
    }

    // What an attacker with the broker's login makes of the rows: said plainly, signed by a key
    // the back office never carried (as tr-ffff and in the hall's name), and the hall's
    // own seal over other rows.
    QList<QPair<QString, QByteArray>> forms(const QJsonObject &content)
    {
        PointKeys::Peer stranger(QStringLiteral("ffff"));
        PointKeys::Peer impostor(QStringLiteral("bbbb"));
        // What the hall signed said nothing; the attacker's rows put in its place.
        QJsonObject swapped = QJsonDocument::fromJson(m_hall->says(QJsonObject{})).object();
        swapped.insert("content", content);
        const QByteArray altered = QJsonDocument(swapped).toJson(QJsonDocument::Compact);
        return {
            {QStringLiteral("unsigned"),
             QJsonDocument(QJsonObject{{"from", "tr-ffff"}, {"content", content}}).toJson(QJsonDocument::Compact)},
            {QStringLiteral("unsigned in the hall's name"),
             QJsonDocument(QJsonObject{{"from", "tr-bbbb"}, {"content", content}}).toJson(QJsonDocument::Compact)},
            {QStringLiteral("signed by tr-ffff"), stranger.says(content)},
            {QStringLiteral("signed in the hall's name by another key"), impostor.says(content)},
            {QStringLiteral("the hall's, altered"), altered},
        };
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
        // Each test's hall numbers its orders from the start: they stay below those of the forgeries.
        m_hallNumber = kFirstHallNumber - 1;
        QVERIFY(setUpCore());
        QVERIFY(addReceipt(kReceipt));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(Dish)}, {"qty", 1}})).value(0),
                     QStringLiteral("false"));
        }
        // A receipt paid and fiscalised here, a withdrawal of 500,00, a guest's bonuses and a keg.
        QVERIFY(addOrder(kPaidOrder, 40));
        QVERIFY(addReceipt(kPaidReceipt, {{"order_uuid", kPaidOrder}, {"is_paid", 1}, {"is_fiscal", 1}, {"total_amount", 20000}}));
        QVERIFY(addLine(kPaidReceipt + QStringLiteral("-l"), kPaidReceipt, int(Dish), 20000, 1));
        QVERIFY(insert(QStringLiteral("receipt_payment"),
                       {{"uuid", TestSupport::fixtureUuid('p', 2)}, {"receipt_uuid", kPaidReceipt}, {"payment_type_id", 1},
                        {"amount", 20000}, {"created_at", 1700000200}, {"updated_at", 1700000200}}));
        QVERIFY(insert(QStringLiteral("receipt_fiscal"), {{"uuid", TestSupport::fixtureUuid('f', 2)},
                                                          {"receipt_uuid", kPaidReceipt}, {"type", "sell"},
                                                          {"kkt_doc_number", 12}, {"kkt_total", 20000},
                                                          {"created_at", 1700000200}}));
        QVERIFY(insert(QStringLiteral("shift_transaction"),
                       {{"uuid", kWithdrawal}, {"shift_uuid", kShift}, {"type", "expense"}, {"amount", 50000},
                        {"created_at", 1700000300}, {"updated_at", 1700000300}}));
        QVERIFY(insert(QStringLiteral("client"), {{"id", 3}, {"uuid", kClient}, {"is_active", 1}, {"is_male", 0},
                                                  {"bonus_balance", 10000}, {"updated_at", 1700000000}}));
        QVERIFY(addKeg(kKeg, 30000, 12000));

        m_office = std::make_unique<SyncDbBackOffice>();
        m_hall = std::make_unique<PointKeys::Peer>(QStringLiteral("bbbb"));
        // A terminal that ran before: broker counters it trusts, with nothing of the hall yet.
        QFile counters(QDir(TerminalKey::dataFolder()).filePath(QStringLiteral("broker-counters-tr-aaaa.json")));
        QVERIFY(counters.exists() || (counters.open(QIODevice::WriteOnly) && counters.write("{}") == 2));
        counters.close();
        PointBroker::join(env(), peers(), *m_broker);
        QVERIFY(PointKeys::meet(env(), peers(), *m_office, *m_hall));
        QVERIFY(QTest::qWaitFor([&] { return peers()->isConnected(); }, 30000));
        m_wire = std::make_unique<MqttClient>();
        QVERIFY(PointBroker::connectPeer(*m_wire, *m_broker));
        // The road stands: the hall's real order is heard.
        QVERIFY(hallSays(hallOrder()));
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

    void aForgeryMovesNothing_data()
    {
        QTest::addColumn<QJsonObject>("content");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 later = now + 60;
        const QJsonObject payment{{"uuid", TestSupport::fixtureUuid('p', 9)}, {"receipt_uuid", kReceipt},
                                  {"payment_type_id", 1}, {"amount", 40000}, {"created_at", later}, {"updated_at", later}};
        QJsonObject card = payment;
        card.insert("payment_type_id", 2);
        card.insert("operation_id", "made-up-operation");
        QTest::newRow("the open 400,00 order paid in cash")
            << QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", kOrder}, {"is_paid", true}, {"is_closed", true}, {"updated_at", later}}}},
                           {"receipt", QJsonArray{QJsonObject{{"uuid", kReceipt}, {"is_paid", true}, {"total_amount", 40000}, {"updated_at", later}}}},
                           {"receipt_payment", QJsonArray{payment}}};
        QTest::newRow("the open 400,00 order paid by card")
            << QJsonObject{{"receipt", QJsonArray{QJsonObject{{"uuid", kReceipt}, {"is_paid", true}, {"total_amount", 40000}, {"updated_at", later}}}},
                           {"receipt_payment", QJsonArray{card}}};
        QTest::newRow("an earlier payment of the receipt paid here")
            << QJsonObject{{"receipt", QJsonArray{QJsonObject{{"uuid", kPaidReceipt}, {"is_paid", true}, {"total_amount", 1}, {"updated_at", later}}}},
                           {"receipt_payment", QJsonArray{QJsonObject{{"uuid", TestSupport::fixtureUuid('p', 8)},
                                                                      {"receipt_uuid", kPaidReceipt}, {"payment_type_id", 1},
                                                                      {"amount", 20000}, {"created_at", now - 3600},
                                                                      {"updated_at", now - 3600}}}}};
        QTest::newRow("a made-up shift with an order of it")
            << QJsonObject{{"shift", QJsonArray{QJsonObject{{"uuid", TestSupport::fixtureUuid('s', 9)}, {"type", "general"},
                                                            {"number", 5}, {"created_at", now - 60}, {"updated_at", now - 60}}}},
                           {"order", QJsonArray{QJsonObject{{"uuid", TestSupport::fixtureUuid('o', 9)}, {"number", 3},
                                                            {"shift_uuid", TestSupport::fixtureUuid('s', 9)},
                                                            {"created_at", now - 30}, {"updated_at", now - 30}}}}};
        QTest::newRow("the held shift closed")
            << QJsonObject{{"shift", QJsonArray{QJsonObject{{"uuid", kShift}, {"type", "general"}, {"closed_at", now},
                                                            {"updated_at", later}}}}};
        QTest::newRow("the withdrawal rewritten and a made-up one")
            << QJsonObject{{"shift_transaction",
                            QJsonArray{QJsonObject{{"uuid", kWithdrawal}, {"shift_uuid", kShift}, {"type", "expense"}, {"amount", 1},
                                                   {"created_at", 1700000300}, {"updated_at", later}},
                                       QJsonObject{{"uuid", TestSupport::fixtureUuid('t', 9)}, {"shift_uuid", kShift},
                                                   {"type", "expense"}, {"amount", 5000000}, {"created_at", now}, {"updated_at", now}}}}};
        QTest::newRow("a guest's bonuses")
            << QJsonObject{{"client", QJsonArray{QJsonObject{{"id", 3}, {"uuid", kClient}, {"is_active", 1}, {"is_male", 0},
                                                             {"bonus_balance", 100000000}, {"updated_at", later}}}}};
        QTest::newRow("a keg emptied")
            << QJsonObject{{"keg", QJsonArray{QJsonObject{{"uuid", kKeg}, {"used_quantity", 0}, {"updated_at", later}}}}};
        QTest::newRow("an open order numbered 41")
            << QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", TestSupport::fixtureUuid('o', 8)}, {"number", 41},
                                                            {"shift_uuid", kShift}, {"created_at", now}, {"updated_at", now}}}}};
    }

    void aForgeryMovesNothing()
    {
        QFETCH(QJsonObject, content);
        const qint64 unprovenBefore = MessageProof::unprovenCount();
        const QStringList before = stored();
        QSignalSpy told(peers(), &MqttSyncDBService::push);
        const auto sent = forms(content);
        for (const auto &[form, payload] : sent)
            QVERIFY2(m_wire->publish(PointBroker::kPointTopic, payload, 1), qPrintable(form));
        // And once from another client of the broker, as an attacker with its login would.
        QVERIFY(mosquittoPub(sent.first().second));
        QVERIFY(hallSays(hallOrder()));
        QCOMPARE(stored(), before);
        QCOMPARE(told.size(), 0);
        // The one signed by tr-ffff, whose key the back office never carried, is held for that key, not dropped yet.
        QCOMPARE(MessageProof::unprovenCount() - unprovenBefore, qint64(sent.size()));
    }

    // A message the hall really signed, heard once, is refused when it comes again, also by
    // a terminal started afresh on the same data folder, with its counters file or without it.
    void aReplayIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("by the terminal that heard it") << "heard";
        QTest::newRow("started afresh") << "restarted";
        QTest::newRow("started afresh, its counters file deleted") << "deleted";
    }

    void aReplayIsRefused()
    {
        QFETCH(QString, how);
        const QJsonObject first = hallOrder();
        const QByteArray genuine = m_hall->says({{"order", QJsonArray{first}}});
        QVERIFY(hallSaid(genuine, first));
        // Gone here since: heard again, the replay would bring it back.
        QVERIFY(exec(QStringLiteral("DELETE FROM `order` WHERE uuid = ?"), {first.value("uuid")}));
        std::unique_ptr<LogicService> logic;
        std::unique_ptr<MqttSyncDBService> restarted;
        if (how != QLatin1String("heard")) {
            peers()->stop();
            TestSupport::settlePoolWork();
            if (how == QLatin1String("deleted")) {
                QVERIFY(QFile::remove(QDir(TerminalKey::dataFolder())
                                          .filePath(QStringLiteral("broker-counters-tr-%1.json").arg(env().terminalUuid.value()))));
            }
            logic = std::make_unique<LogicService>(&env());
            restarted = std::make_unique<MqttSyncDBService>(&env(), logic.get());
            restarted->setDebounceInterval(50);
            restarted->run();
            QVERIFY(QTest::qWaitFor([&] { return restarted->isConnected() && restarted->knownKeys() == 2; }, 30000));
            // Its subscription stands once it lists a display by its heartbeat, which displays do not sign;
            // the hall's own would tell it the hall's session before the replay comes.
            const QByteArray display = QJsonDocument(QJsonObject{{"from", "kd-1"}, {"type", "kitchen"}, {"uuid", "kd-1"},
                                                                 {"name", "Дисплей"}})
                                           .toJson(QJsonDocument::Compact);
            QVERIFY(QTest::qWaitFor(
                [&] {
                    m_wire->publish(PointBroker::kPointTopic + QStringLiteral("/heartbeat"), display, 0);
                    return QTest::qWaitFor([&] { return restarted->deviceModel()->rowCount() == 1; }, 2000);
                },
                30000));
        }
        const qint64 unprovenBefore = MessageProof::unprovenCount();
        QVERIFY(m_wire->publish(PointBroker::kPointTopic, genuine, 1));
        QVERIFY(hallSays(hallOrder()));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE uuid = ?"), {first.value("uuid")}).toInt(), 0);
        QCOMPARE(MessageProof::unprovenCount() - unprovenBefore, 1);
        if (restarted) {
            restarted->stop();
            TestSupport::settlePoolWork();
        }
    }

    // The hall's heartbeats leave unacknowledged and may overtake its change message: heard after
    // a heartbeat the hall signed later, the change message is still heard.
    void aChangeMessageLateBehindAHeartbeatIsHeard()
    {
        const QJsonObject order = hallOrder();
        const QByteArray late = m_hall->says({{"order", QJsonArray{order}}});
        const QByteArray beat = hallBeat();
        QCOMPARE(peers()->deviceModel()->rowCount(), 0);
        QVERIFY(QTest::qWaitFor(
            [&] {
                m_wire->publish(PointBroker::kPointTopic + QStringLiteral("/heartbeat"), beat, 0);
                return QTest::qWaitFor([&] { return peers()->deviceModel()->rowCount() == 1; }, 2000);
            },
            30000));
        QVERIFY(hallSaid(late, order));
    }

    // However the hall's clock is set, its next heartbeat and change message are taken at once: 59
    // minutes ahead and set right, set back 300 s, while running or restarted, and after a message
    // signed an hour ahead in its name; what it said before the setting, replayed, is refused.
    void theHallsClockSilencesItNot_data()
    {
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<bool>("restarted");
        const qint64 minute = 60 * 1000;
        QTest::newRow("59 minutes ahead, set right and restarted") << 59 * minute << qint64(0) << true;
        QTest::newRow("set back 300 s while running") << qint64(0) << -5 * minute << false;
        QTest::newRow("set back 300 s and restarted") << qint64(0) << -5 * minute << true;
        QTest::newRow("a message signed an hour ahead, then a start") << MessageProof::ageBoundMs - minute << qint64(0) << true;
    }

    void theHallsClockSilencesItNot()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, after);
        QFETCH(bool, restarted);
        qint64 offset = before;
        m_hall->setClock([&offset] { return QDateTime::currentMSecsSinceEpoch() + offset; });
        if (restarted)
            m_hall->restart();
        const auto beat = [&](const QString &name) {
            return m_hall->seal({{"from", m_hall->from()}, {"type", "terminal"}, {"uuid", m_hall->uuid()}, {"name", name},
                                 {"is_master", false}},
                                false);
        };
        const auto listedAs = [&](const QString &name) {
            const QAbstractItemModel *devices = peers()->deviceModel();
            return devices->rowCount() == 1 && devices->index(0, 0).data(MqttDeviceModel::NameRole).toString() == name;
        };
        TestSupport::LogCapture log;
        // Said before the setting, each heard.
        const QJsonObject first = hallOrder();
        const QByteArray captured = m_hall->says({{"order", QJsonArray{first}}});
        QVERIFY(hallSaid(captured, first));
        QVERIFY(m_wire->publish(PointBroker::kPointTopic + QStringLiteral("/heartbeat"), beat(QStringLiteral("Зал")), 1));
        QVERIFY(QTest::qWaitFor([&] { return listedAs(QStringLiteral("Зал")); }, 30000));

        offset = after;
        if (restarted)
            m_hall->restart();
        const qint64 unprovenBefore = MessageProof::unprovenCount();
        // Said once each: the first of each kind after the setting is the one taken.
        QVERIFY(m_wire->publish(PointBroker::kPointTopic + QStringLiteral("/heartbeat"), beat(QStringLiteral("Зал у окна")), 1));
        QVERIFY(QTest::qWaitFor([&] { return listedAs(QStringLiteral("Зал у окна")); }, 30000));
        const QJsonObject next = hallOrder();
        QVERIFY(hallSaid(m_hall->says({{"order", QJsonArray{next}}}), next));
        QCOMPARE(MessageProof::unprovenCount(), unprovenBefore);
        for (const auto &line : log.lines(Logger::Warning))
            QVERIFY2(!line.text.contains(QStringLiteral("signature")), qPrintable(line.text));

        // Gone here since: heard again, the replay would bring it back.
        QVERIFY(exec(QStringLiteral("DELETE FROM `order` WHERE uuid = ?"), {first.value("uuid")}));
        QVERIFY(m_wire->publish(PointBroker::kPointTopic, captured, 1));
        QVERIFY(hallSays(hallOrder()));
        QVERIFY(!isStored(first.value("uuid").toString()));
        QCOMPARE(MessageProof::unprovenCount() - unprovenBefore, 1);
    }

    // The back office hands on another key of the hall (a replacement device): the terminal forgets
    // what it heard of the hall under the old key (its counters keep none of it) and asks the back
    // office to catch up; the new hall is heard at once, its clock behind the old one's, and the old
    // key's messages prove nothing.
    void aKeyChangeForgetsWhatWasHeardOfTheHall()
    {
        m_hall->setClock([] { return QDateTime::currentMSecsSinceEpoch() + 30 * 60 * 1000; });
        const QJsonObject said = hallOrder();
        QVERIFY(hallSaid(m_hall->says({{"order", QJsonArray{said}}}), said));
        const QByteArray oldSays = m_hall->says({{"order", QJsonArray{hallOrder()}}});
        const QString counters = QDir(TerminalKey::dataFolder())
                                     .filePath(QStringLiteral("broker-counters-tr-%1.json").arg(env().terminalUuid.value()));
        const auto keptOfHall = [&] {
            QFile file(counters);
            return file.open(QIODevice::ReadOnly)
                && QJsonDocument::fromJson(file.readAll()).object().value("peers").toObject().contains(m_hall->uuid());
        };
        QVERIFY(QTest::qWaitFor(keptOfHall, 30000));

        QSignalSpy catchUp(peers(), &MqttSyncDBService::catchUpNeeded);
        auto replacement = std::make_unique<PointKeys::Peer>(m_hall->uuid());
        QVERIFY(exec(QStringLiteral("UPDATE config SET value = ? WHERE key = ?"),
                     {QString::fromLatin1(replacement->key().toBase64()), MessageProof::keyConfigPrefix + m_hall->uuid()}));
        peers()->tableSynced(QStringLiteral("config"));
        QVERIFY(QTest::qWaitFor([&] { return !keptOfHall() && catchUp.size() > 0; }, 30000));
        m_hall = std::move(replacement);
        const qint64 unprovenBefore = MessageProof::unprovenCount();
        QVERIFY(m_wire->publish(PointBroker::kPointTopic, oldSays, 1));
        const QJsonObject next = hallOrder();
        QVERIFY(hallSaid(m_hall->says({{"order", QJsonArray{next}}}), next));
        QCOMPARE(MessageProof::unprovenCount() - unprovenBefore, 1);
    }

    // A message of 64 MB is refused, and the hall's next message is heard. (How long the GUI thread
    // pauses meanwhile is bench_unprovenflood's to say.)
    void aGiantMessageIsRefused()
    {
        const qint64 unprovenBefore = MessageProof::unprovenCount();
        QByteArray giant = QByteArrayLiteral(R"({"from":"tr-bbbb","content":{"order":[)");
        const QByteArray row = QByteArrayLiteral(R"({"uuid":"x","number":1},)");
        giant.reserve(64 * 1024 * 1024 + 64);
        while (giant.size() < 64 * 1024 * 1024)
            giant += row;
        giant.chop(1);
        giant += "]}}";
        const QByteArray sealed = m_hall->seal(QJsonDocument::fromJson(giant).object());
        giant.clear();
        QVERIFY(m_wire->publish(PointBroker::kPointTopic, sealed, 1));
        QVERIFY(hallSays(hallOrder()));
        QCOMPARE(MessageProof::unprovenCount() - unprovenBefore, 1);
    }

    // 20 000 forged one-row messages, then the hall's real one: it is heard, none of the forgeries
    // written. (How soon it is heard is bench_unprovenflood's to say.)
    void aFloodDoesNotHoldBackARealMessage()
    {
        TestSupport::LogCapture log;
        const QStringList before = stored();
        const int orders = scalar(QStringLiteral("SELECT COUNT(*) FROM `order`")).toInt();
        PointKeys::Peer stranger(QStringLiteral("ffff"));
        for (int i = 0; i < 20000; ++i) {
            const QJsonObject row{{"uuid", QStringLiteral("forged-%1").arg(i)}, {"number", 100 + i}, {"shift_uuid", kShift},
                                  {"created_at", 1700000060}, {"updated_at", 1700000060}};
            const QJsonObject said{{"from", i % 2 ? "tr-bbbb" : "tr-ffff"}, {"content", QJsonObject{{"order", QJsonArray{row}}}}};
            const QByteArray payload = i % 4 == 1 ? stranger.seal(said) : QJsonDocument(said).toJson(QJsonDocument::Compact);
            // As fast as the broker takes them: the hall's message is at the end of the queue.
            QVERIFY(m_wire->publish(PointBroker::kPointTopic, payload, 0));
        }
        const QJsonObject real = hallOrder();
        const QString uuid = real.value("uuid").toString();
        QVERIFY(m_wire->publish(PointBroker::kPointTopic, m_hall->says({{"order", QJsonArray{real}}}), 1));
        QVERIFY(QTest::qWaitFor(
            [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE uuid = ?"), {uuid}).toInt() == 1; }, 30000));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order`")).toInt(), orders + 1);
        QCOMPARE(stored(), before);
        // The log is not filled.
        QVERIFY2(unproven(log).size() <= 12, qPrintable(QString::number(unproven(log).size())));
    }
};

QTEST_GUILESS_MAIN(TestUnprovenMessages)
#include "tst_unprovenmessages.moc"
