#include "db/ThreadStorage.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttEntitiesUpdater.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/ItemFlowTestCase.h"
#include "support/MosquittoBroker.h"
#include "support/PointFiles.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <memory>

// Counts the orders the recalculation reads while it lives, by the log
// scope each order opens, on whatever thread.
class RecalculatedOrders
{
public:
    RecalculatedOrders()
    {
        s_count = 0;
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
        m_previous = qInstallMessageHandler(count);
    }
    ~RecalculatedOrders()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    int orders() const { return s_count; }

private:
    static void count(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        if (text.contains(QLatin1String("\"PeerRecalculation::recalculateOrder\""))
            && !text.contains(QLatin1String("Finish time:")))
            ++s_count;
    }
    static inline std::atomic<int> s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

// Two terminals of one point, each with its own point database: one puts an
// order discount on the order while the other adds a line to it, and their
// change messages cross. Once both have heard each other, both databases
// hold the new line with its share of the discount and the same receipt
// figures; a change that alters no figure is written and queued by nobody.
// The terminals take turns on one core: the point database every thread
// uses is switched from one file to the other between their steps.
class TestPeerRecalculation : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kReceipt = TestSupport::fixtureUuid('r', 1);
    static inline const QString kFirstLine = TestSupport::fixtureUuid('l', 1);

    QString m_pathA;
    QString m_pathB;
    // Per terminal, the last queue row already turned into a message.
    qlonglong m_sentA = 0;
    qlonglong m_sentB = 0;
    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<MqttEntitiesUpdater> m_updater;

    // Every thread's connection to the point database moves to the file.
    void use(const QString &path) { QVERIFY(PointFiles::use(db(), path)); }

    void useA() { use(m_pathA); }
    void useB() { use(m_pathB); }

    // What the terminal queued since its last message, as the exchange
    // between terminals sends a batch.
    QJsonObject message(qlonglong *sent) { return PointFiles::queuedAfter(db(), sent); }

    // The other terminal's message arrives over the point's broker.
    void hear(const QJsonObject &content)
    {
        if (content.isEmpty())
            return;
        QVERIFY(TestSupport::waitFor(m_updater->update(PointKeys::proven(QStringLiteral("bbbb"), content)), 30000));
        TestSupport::settlePoolWork();
    }

    // The figures both terminals must agree on.
    QStringList figures() const
    {
        return rows(QStringLiteral("SELECT uuid, price, total, discount_receipt FROM receipt_item "
                                   "WHERE deleted_at IS NULL ORDER BY uuid"))
            + rows(QStringLiteral("SELECT uuid, discount_amount, discount_base_percent, discount_base_sum, "
                                  "ifnull(discount_id, 0) FROM receipt ORDER BY uuid"));
    }

    // The rows a write could touch, with their times.
    QStringList snapshot() const
    {
        return rows(QStringLiteral("SELECT * FROM receipt_item ORDER BY uuid"))
            + rows(QStringLiteral("SELECT * FROM receipt ORDER BY uuid"));
    }

    QString newLine() const
    {
        return scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ?"), {kFirstLine}).toString();
    }

    int shareOf(const QString &line) const
    {
        return scalar(QStringLiteral("SELECT discount_receipt FROM receipt_item WHERE uuid = ?"), {line}).toInt();
    }

    // B adds a 100 ₽ dish: the new line's uuid (empty when refused), and B's message.
    QString addDishOnB(QJsonObject *fromB)
    {
        useB();
        const QString added =
            answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 1}})).value(0);
        *fromB = message(&m_sentB);
        return added == QStringLiteral("false") ? newLine() : QString();
    }

    // A puts a typed-in percent (10 % unless told) on the order.
    bool discountOnA(int percent = 10)
    {
        useA();
        return answerTexts(
                   dispatch(QStringLiteral("change_free_discount_receipt"), {{"type", "percent"}, {"value", percent}}))
            .isEmpty();
    }

    // B adds a dish (answering its message), then A discounts the order.
    QJsonObject lineOnBWhileADiscounts()
    {
        QJsonObject fromB;
        const bool added = !addDishOnB(&fromB).isEmpty();
        return added && discountOnA() ? fromB : QJsonObject();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(kFirstLine, kReceipt, Dish, 20000, 1));
        m_pathA = db().databaseName();
        m_pathB = m_pathA + QStringLiteral(".b");
        // The other terminal starts from the same rows.
        QVERIFY(exec(QStringLiteral("VACUUM INTO ?"), {m_pathB}));
        m_sentA = m_sentB = scalar(QStringLiteral("SELECT ifnull(max(rowid), 0) FROM sync")).toLongLong();
        m_logic = std::make_unique<LogicService>(&env());
        m_updater = std::make_unique<MqttEntitiesUpdater>(&env(), m_logic.get());
        m_updater->setMathCore(core().services().mathCoreService);
    }

    void cleanup()
    {
        m_updater.reset();
        m_logic.reset();
        useA();
        drop();
    }

    void crossedChangesMeetAtTheDiscount_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<int>("share");
        QTest::newRow("typed-in 10 %") << "change_free_discount_receipt"
                                       << QJsonObject{{"type", "percent"}, {"value", 10}} << 1000;
        QTest::newRow("ready 15 %") << "change_discount_receipt" << QJsonObject{{"id", int(ReadyPercent)}} << 1500;
        // 50 ₽ over 200 ₽ and 100 ₽.
        QTest::newRow("ready 50 ₽") << "change_discount_receipt" << QJsonObject{{"id", int(ReadySum)}} << 1666;
    }

    void crossedChangesMeetAtTheDiscount()
    {
        QFETCH(QString, flow);
        QFETCH(QJsonObject, args);
        QFETCH(int, share);

        // A discounts the order; B adds a 100 ₽ dish meanwhile.
        useA();
        QCOMPARE(answerTexts(dispatch(flow, args)), QStringList{});
        const QJsonObject fromA = message(&m_sentA);
        QJsonObject fromB;
        const QString line = addDishOnB(&fromB);
        QVERIFY(!line.isEmpty());
        QCOMPARE(shareOf(line), 0);

        // Each hears the other; what each recalculates goes out in its next message.
        useA();
        hear(fromB);
        QCOMPARE(shareOf(line), share);
        const QJsonObject againFromA = message(&m_sentA);
        QVERIFY(againFromA.contains(QStringLiteral("receipt_item")));
        // The first line's figures stay what the discount gave them, unless the sum is spread anew.
        const bool sum = flow == QStringLiteral("change_discount_receipt") && args.value("id").toInt() == ReadySum;
        QCOMPARE(againFromA.value(QStringLiteral("receipt_item")).toArray().size(), sum ? 2 : 1);
        const QStringList atA = figures();

        useB();
        hear(fromA);
        QCOMPARE(shareOf(line), share);
        hear(againFromA);
        const QJsonObject againFromB = message(&m_sentB);
        QCOMPARE(figures(), atA);

        // What B sends back alters no figure at A: A writes and queues nothing more.
        useA();
        hear(againFromB);
        QCOMPARE(figures(), atA);
        QCOMPARE(message(&m_sentA), QJsonObject());
        const QStringList stored = snapshot();
        hear(againFromB);
        QCOMPARE(snapshot(), stored);
        QCOMPARE(message(&m_sentA), QJsonObject());

        // The receipt takes the whole discount, on both terminals.
        const int total = scalar(QStringLiteral("SELECT SUM(discount_receipt) FROM receipt_item")).toInt();
        QCOMPARE(scalar(QStringLiteral("SELECT discount_amount FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), total);
        QCOMPARE(scalar(QStringLiteral("SELECT total FROM receipt_item WHERE uuid = ?"), {line}).toInt(), 10000 - share);
    }

    // A typed-in 5 % leaves a kopeck over (1000 + 1667 + 1667 against 4333):
    // it comes off the oldest line, however the lines were stored, so B, hearing
    // A's discount, finds the recalculation's figures stored and writes nothing.
    void aKopeckLeftOverComesOffTheOldestLine()
    {
        const QString older = TestSupport::fixtureUuid('l', 2);
        const QString newer = TestSupport::fixtureUuid('l', 3);
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            // Stored newest first.
            QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET created_at = 1700000150 WHERE uuid = ?"), {kFirstLine}));
            QVERIFY(addLine(newer, kReceipt, Dish, 33333, 30));
            QVERIFY(addLine(older, kReceipt, Dish, 33333, 20));
        }
        QVERIFY(discountOnA(5));
        QCOMPARE(shareOf(kFirstLine), 1000);
        QCOMPARE(shareOf(newer), 1667);
        QCOMPARE(shareOf(older), 1666);
        const QStringList atA = figures();
        const QJsonObject fromA = message(&m_sentA);

        useB();
        hear(fromA);
        QCOMPARE(figures(), atA);
        QCOMPARE(message(&m_sentB), QJsonObject());
    }

    // The other way round: both hold A's 10 %, A takes it off while B adds
    // a dish that B gives its share. Once they have exchanged, the new line
    // has its share back on both, and the receipts count no discount.
    void anUndoneDiscountTakesTheNewLinesShareBack()
    {
        QVERIFY(discountOnA());
        const QJsonObject discounted = message(&m_sentA);
        useB();
        hear(discounted);
        QCOMPARE(message(&m_sentB), QJsonObject());

        useA();
        QCOMPARE(answerTexts(dispatch(QStringLiteral("undo_discount_receipt"))), QStringList{});
        const QJsonObject fromA = message(&m_sentA);
        QJsonObject fromB;
        const QString line = addDishOnB(&fromB);
        QVERIFY(!line.isEmpty());
        QCOMPARE(shareOf(line), 1000);

        useA();
        hear(fromB);
        const QJsonObject againFromA = message(&m_sentA);
        useB();
        hear(fromA);
        hear(againFromA);
        const QJsonObject againFromB = message(&m_sentB);
        const QStringList atB = figures();
        useA();
        hear(againFromB);
        QCOMPARE(message(&m_sentA), QJsonObject());
        QCOMPARE(figures(), atB);
        QCOMPARE(shareOf(line), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT total FROM receipt_item WHERE uuid = ?"), {line}).toInt(), 10000);
        QCOMPARE(scalar(QStringLiteral("SELECT discount_amount FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), 0);
    }

    // A settled receipt or order keeps what the guest was charged: a line
    // heard for it changes no figure of the order here and nothing is queued.
    void aSettledReceiptIsLeftAsItIs_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::newRow("paid") << "receipt" << "is_paid";
        QTest::newRow("fiscalised") << "receipt" << "is_fiscal";
        QTest::newRow("printed") << "receipt" << "is_printed";
        QTest::newRow("order paid") << "`order`" << "is_paid";
        QTest::newRow("order closed") << "`order`" << "is_closed";
    }

    void aSettledReceiptIsLeftAsItIs()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        const QJsonObject fromB = lineOnBWhileADiscounts();
        QVERIFY(!fromB.isEmpty());
        QVERIFY(exec(QStringLiteral("UPDATE %1 SET %2 = 1").arg(table, column)));
        message(&m_sentA);
        hear(fromB);
        QCOMPARE(shareOf(newLine()), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT discount_amount FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), 2000);
        QCOMPARE(message(&m_sentA), QJsonObject());
    }

    // A receipt whose fixed discount exceeds its lines (1 000 000 ₽ on 200,00),
    // however it came to be stored, is no discount to spread: B's line
    // heard meanwhile leaves the open order's lines as they are, none at 0.
    void aDiscountAboveTheLinesIsNotSpread()
    {
        QJsonObject fromB;
        QVERIFY(!addDishOnB(&fromB).isEmpty());
        useA();
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET discount_base_sum = 100000000 WHERE uuid = ?"), {kReceipt}));
        hear(fromB);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE total = 0")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT total FROM receipt_item WHERE uuid = ?"), {kFirstLine}).toInt(), 20000);
        QCOMPARE(message(&m_sentA), QJsonObject());
    }

    // Over a real broker, as the terminal runs: B's message heard on the
    // point's topic has the order recalculated here, and the new line goes
    // back to the point with its share.
    void overThePointsBroker()
    {
        using TestSupport::MosquittoBroker;
        if (!MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        const QJsonObject fromB = lineOnBWhileADiscounts();
        QVERIFY(!fromB.isEmpty());
        const QString line = fromB.value(QStringLiteral("receipt_item")).toArray().first()[QStringLiteral("uuid")].toString();

        MosquittoBroker broker;
        QVERIFY(broker.start());
        const QString pointTopic = PointBroker::kPointTopic;
        MqttSyncDBService *exchange = core().mqttSyncDBService();
        PointBroker::join(env(), exchange, broker);
        SyncDbBackOffice office;
        PointKeys::Peer b(QStringLiteral("bbbb"));
        QVERIFY(PointKeys::meet(env(), exchange, office, b));

        MqttClient peer;
        QJsonObject heardLine;
        connect(&peer, &MqttClient::messageReceived, this, [&](const MqttMessage &message) {
            const QJsonObject said = PointKeys::said(message.payload);
            // Only what this terminal says, not the peer's own message coming back.
            if (message.topic != pointTopic || said.value(QStringLiteral("from")).toString() != QStringLiteral("tr-aaaa"))
                return;
            const QJsonObject content = said.value(QStringLiteral("content")).toObject();
            for (const QJsonValue &row : content.value(QStringLiteral("receipt_item")).toArray()) {
                if (row[QStringLiteral("uuid")].toString() == line)
                    heardLine = row.toObject();
            }
        });
        QVERIFY(PointBroker::connectPeer(peer, broker));
        QVERIFY(QTest::qWaitFor([&] { return exchange->isConnected(); }, 30000));

        const QJsonObject said{{"from", "tr-bbbb"}, {"content", fromB}};
        QVERIFY(PointBroker::publishUntil(peer, b.seal(said), [&] { return !heardLine.isEmpty(); }));
        QCOMPARE(heardLine.value(QStringLiteral("discount_receipt")).toInt(), 1000);
        QCOMPARE(heardLine.value(QStringLiteral("total")).toInt(), 9000);
        QCOMPARE(shareOf(line), 1000);
        exchange->stop();
    }

    // The other terminal's line may come through the back office instead:
    // the exchange that writes it recalculates the order too, and the line
    // and the receipt go back with the next exchange.
    void aLineFromTheBackOfficeTakesTheDiscount()
    {
        const QJsonObject fromB = lineOnBWhileADiscounts();
        QVERIFY(!fromB.isEmpty());

        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        for (const QJsonValue &row : fromB.value(QStringLiteral("receipt_item")).toArray())
            office.put(QStringLiteral("receipt_item"), row.toObject());
        HttpSyncDBService *exchange = PointFiles::exchangeWith(core(), office.port());
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        const QString line = newLine();
        QVERIFY(!line.isEmpty());
        QCOMPARE(shareOf(line), 1000);
        QCOMPARE(scalar(QStringLiteral("SELECT discount_amount FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), 3000);

        // The next exchange carries them to the back office; what it answers changes nothing more.
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        QCOMPARE(office.row(QStringLiteral("receipt_item"), line).value(QStringLiteral("discount_receipt")).toInt(), 1000);
        QCOMPARE(office.row(QStringLiteral("receipt"), kReceipt).value(QStringLiteral("discount_amount")).toInt(), 3000);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0")).toInt(), 0);
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0")).toInt(), 0);
        exchange->stop();
    }

    // The back office answers the rows this terminal just sent, as it sent
    // them: they change nothing here, and no order of theirs is read again.
    // A line another terminal added among them still has its order recalculated.
    void anEchoRecalculatesNoOrder_data()
    {
        QTest::addColumn<bool>("peersLine");
        QTest::addColumn<int>("recalculated");
        QTest::newRow("own rows echoed") << false << 0;
        QTest::newRow("a peer's line among them") << true << 1;
    }

    void anEchoRecalculatesNoOrder()
    {
        QFETCH(bool, peersLine);
        QFETCH(int, recalculated);
        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        if (peersLine) {
            QJsonObject fromB;
            QVERIFY(!addDishOnB(&fromB).isEmpty());
            for (const QJsonValue &row : fromB.value(QStringLiteral("receipt_item")).toArray())
                office.put(QStringLiteral("receipt_item"), row.toObject());
        }
        useA();
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(Dish)}, {"qty", 1}})).value(0),
                 QStringLiteral("false"));
        const QString own = newLine();
        QVERIFY(!own.isEmpty());

        HttpSyncDBService *exchange = PointFiles::exchangeWith(core(), office.port());
        {
            const RecalculatedOrders counted;
            QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
            QCOMPARE(counted.orders(), recalculated);
        }
        QVERIFY(!office.row(QStringLiteral("receipt_item"), own).isEmpty());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0")).toInt(), 0);
        exchange->stop();
    }
};

QTEST_GUILESS_MAIN(TestPeerRecalculation)
#include "tst_peerrecalculation.moc"
