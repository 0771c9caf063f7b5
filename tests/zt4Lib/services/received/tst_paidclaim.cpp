#include "services/logic/LogicService.h"
#include "services/mqtt/MessageProof.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttEntitiesUpdater.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "services/received/PaidElsewhere.h"
#include "support/PointKeys.h"
#include "support/ItemFlowTestCase.h"
#include "support/MosquittoBroker.h"
#include "support/PointBroker.h"
#include "support/PointFiles.h"
#include "support/SyncDbBackOffice.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

// A claim from the point's broker or the back office that an order open here
// was paid elsewhere, which what it carries and what is stored contradict:
// an open 400,00 receipt whose two lines still wait in the queue. Nothing of
// it is settled, no line leaves, the waiting changes still wait, nothing is
// queued as this terminal's own, and the cashier is told.
class TestPaidClaim : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kReceipt = TestSupport::fixtureUuid('r', 1);
    static inline const QString kForgedPayment = TestSupport::fixtureUuid('p', 9);
    static inline const QString kFrom = QStringLiteral("tr-bbbb");

    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<MqttEntitiesUpdater> m_updater;

    // The receipt, its order, its live lines and payments, and the queue, as this terminal holds them.
    QStringList heldHere() const
    {
        return rows(QStringLiteral("SELECT is_paid || '|' || is_fiscal || '|' || ifnull(total_amount, 0) FROM receipt"))
            + rows(QStringLiteral("SELECT is_paid || '|' || is_closed FROM `order` WHERE uuid = '%1'").arg(kOrder))
            + rows(QStringLiteral("SELECT uuid || '|' || total FROM receipt_item WHERE ifnull(deleted_at, 0) = 0 "
                                  "ORDER BY uuid"))
            + rows(QStringLiteral("SELECT uuid || '|' || amount FROM receipt_payment ORDER BY uuid"))
            + rows(QStringLiteral("SELECT uuid || '|' || is_sync FROM sync ORDER BY rowid"));
    }

    // The three forgeries: paid with a payment of 0,01; paid at 0,01 (alone,
    // and with a payment that covers the lines, which a paid total of 0,01
    // still contradicts); the order and the receipt paid with no payment.
    static QList<std::pair<const char *, QJsonObject>> forgeries()
    {
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 60;
        const auto payment = [later](int amount) {
            return QJsonObject{{"uuid", kForgedPayment}, {"receipt_uuid", kReceipt}, {"payment_type_id", 1},
                               {"amount", amount}, {"created_at", later}, {"updated_at", later}};
        };
        const auto paid = [later](int total) {
            return QJsonObject{{"uuid", kReceipt}, {"is_paid", true}, {"total_amount", total}, {"updated_at", later}};
        };
        const QJsonObject order{{"uuid", kOrder}, {"is_paid", true}, {"is_closed", true}, {"updated_at", later}};
        QJsonObject paidAndFiscal = paid(40000);
        paidAndFiscal.insert(QStringLiteral("is_fiscal"), true);
        return {
            {"paid with a payment of 0,01",
             {{"receipt", QJsonArray{paid(40000)}}, {"receipt_payment", QJsonArray{payment(1)}}}},
            {"paid at 0,01", {{"receipt", QJsonArray{paid(1)}}}},
            {"paid at 0,01 with a payment of 400,00",
             {{"receipt", QJsonArray{paid(1)}}, {"receipt_payment", QJsonArray{payment(40000)}}}},
            {"order and receipt paid with no payment",
             {{"order", QJsonArray{order}}, {"receipt", QJsonArray{paidAndFiscal}}}},
        };
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        QVERIFY(addReceipt(kReceipt));
        m_logic = std::make_unique<LogicService>(&env());
        m_updater = std::make_unique<MqttEntitiesUpdater>(&env(), m_logic.get());
        m_updater->setMathCore(core().services().mathCoreService);
        // The cashier's two dishes, not yet sent anywhere.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(Dish)}, {"qty", 1}})).value(0),
                     QStringLiteral("false"));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT SUM(total) FROM receipt_item WHERE receipt_uuid = ?"), {kReceipt}).toInt(),
                 40000);
        QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0")).toInt() >= 2);
    }

    void cleanup()
    {
        m_updater.reset();
        m_logic.reset();
        drop();
    }

    void aClaimTheFactsContradictSettlesNothing_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QJsonObject>("content");
        for (const char *road : {"peer", "back office"}) {
            for (const auto &[name, content] : forgeries())
                QTest::addRow("%s: %s", road, name) << QString::fromLatin1(road) << content;
        }
    }

    void aClaimTheFactsContradictSettlesNothing()
    {
        QFETCH(QString, road);
        QFETCH(QJsonObject, content);
        TestSupport::LogCapture log;
        QStringList told;
        if (road == QLatin1String("peer")) {
            const QStringList before = heldHere();
            QSignalSpy heard(m_updater.get(), &MqttEntitiesUpdater::told);
            QVERIFY(TestSupport::waitFor(m_updater->update(PointKeys::proven(kFrom.mid(3), content)), 30000));
            TestSupport::settlePoolWork();
            for (const QList<QVariant> &signal : std::as_const(heard))
                told << signal.first().toString();
            // The waiting changes still wait; nothing new is queued as this terminal's own.
            QCOMPARE(heldHere(), before);
        } else {
            SyncDbBackOffice office;
            QVERIFY(office.port() != 0);
            // Answered as they are, over what the terminal sends.
            for (auto it = content.constBegin(); it != content.constEnd(); ++it)
                office.answerExtraRows(it.key(), it->toArray());
            HttpSyncDBService *exchange = PointFiles::exchangeWith(core(), office.port());
            QSignalSpy pushed(exchange, &HttpSyncDBService::push);
            QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
            TestSupport::settlePoolWork();
            exchange->stop();
            for (const QList<QVariant> &signal : std::as_const(pushed))
                told << signal.at(1).toString();
            // What was sent was sent; nothing waits.
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0")).toInt(), 0);
        }
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid || '|' || is_fiscal FROM receipt WHERE uuid = ?"), {kReceipt})
                     .toString(),
                 QStringLiteral("0|0"));
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid || '|' || is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toString(),
                 QStringLiteral("0|0"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) || '|' || SUM(total) FROM receipt_item WHERE receipt_uuid = ? "
                                       "AND ifnull(deleted_at, 0) = 0"),
                        {kReceipt})
                     .toString(),
                 QStringLiteral("2|40000"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment")).toInt(), 0);
        QCOMPARE(told, QStringList{PaidElsewhere::unprovenText(41)});
        const QStringList kept = log.keptAside();
        QVERIFY2(!kept.isEmpty(), "nothing was kept aside");
        QVERIFY2(kept.filter(road == QLatin1String("peer") ? kFrom : QStringLiteral("the back office")).size() == kept.size(),
                 qPrintable(kept.join('\n')));
    }

    // An order another terminal cancelled comes as that terminal queued it: closed unpaid, its
    // unpaid receipt removed. It claims no payment, so it is closed here too, told to nobody and
    // kept aside by nobody.
    void aCancelHeardClosesTheOrder()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject content{
            {"receipt", QJsonArray{QJsonObject{{"uuid", kReceipt}, {"deleted_at", now}, {"updated_at", now}}}},
            {"order", QJsonArray{QJsonObject{{"uuid", kOrder}, {"status", "closed"}, {"is_closed", true},
                                             {"closed_at", now}, {"updated_at", now}}}}};
        TestSupport::LogCapture log;
        QSignalSpy heard(m_updater.get(), &MqttEntitiesUpdater::told);
        QVERIFY(TestSupport::waitFor(m_updater->update(PointKeys::proven(kFrom.mid(3), content)), 30000));
        TestSupport::settlePoolWork();
        QCOMPARE(scalar(QStringLiteral("SELECT ifnull(is_paid, 0) || '|' || is_closed || '|' || status FROM `order` "
                                       "WHERE uuid = ?"),
                        {kOrder})
                     .toString(),
                 QStringLiteral("0|1|closed"));
        QCOMPARE(scalar(QStringLiteral("SELECT ifnull(deleted_at, 0) <> 0 FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), 1);
        QCOMPARE(heard.count(), 0);
        QCOMPARE(log.keptAside(), QStringList());
    }

    // The same forgery as an attacker with the point's broker login sends it,
    // with mosquitto_pub, to the terminal as it runs: signed by nobody, it is
    // dropped before any database work, and nobody is told of it.
    void aForgedPaymentOverThePointsBroker()
    {
        using TestSupport::MosquittoBroker;
        const QString publisher = QStandardPaths::findExecutable(QStringLiteral("mosquitto_pub"));
        if (!MosquittoBroker::available() || publisher.isEmpty())
            QSKIP("mosquitto is not installed");
        MosquittoBroker broker;
        QVERIFY(broker.start());
        MqttSyncDBService *exchange = core().mqttSyncDBService();
        PointBroker::join(env(), exchange, broker);
        QVERIFY(QTest::qWaitFor([&] { return exchange->isConnected(); }, 30000));
        const QStringList waiting = rows(QStringLiteral("SELECT uuid FROM sync WHERE is_sync = 0 ORDER BY rowid"));

        QSignalSpy pushed(exchange, &MqttSyncDBService::push);
        const qint64 unprovenBefore = MessageProof::unprovenCount();
        const QJsonObject said{{"from", kFrom}, {"content", forgeries().constLast().second}};
        const QByteArray payload = QJsonDocument(said).toJson(QJsonDocument::Compact);
        // Sent again until heard: the terminal's subscription is answered without telling anyone.
        QVERIFY(QTest::qWaitFor(
            [&] {
                QProcess pub;
                pub.start(publisher, {"-h", "127.0.0.1", "-p", QString::number(broker.port()), "-u", broker.user(), "-P",
                                      broker.password(), "-q", "1", "-t", PointBroker::kPointTopic, "-m",
                                      QString::fromUtf8(payload)});
                if (!pub.waitForFinished(10000) || pub.exitCode() != 0)
                    return false;
                return QTest::qWaitFor([&] { return MessageProof::unprovenCount() > unprovenBefore; }, 2000);
            },
            30000));
        TestSupport::settlePoolWork();
        QCOMPARE(pushed.size(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid || '|' || is_fiscal FROM receipt WHERE uuid = ?"), {kReceipt})
                     .toString(),
                 QStringLiteral("0|0"));
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid || '|' || is_closed FROM `order` WHERE uuid = ?"), {kOrder}).toString(),
                 QStringLiteral("0|0"));
        QCOMPARE(rows(QStringLiteral("SELECT uuid FROM sync WHERE is_sync = 0 ORDER BY rowid")), waiting);
        exchange->stop();
    }
};

QTEST_GUILESS_MAIN(TestPaidClaim)
#include "tst_paidclaim.moc"
