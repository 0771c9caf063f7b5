#include "services/mqtt/MessageProof.h"
#include "core/PoolWork.h"
#include "services/paidtwice/PaidTwiceNotice.h"
#include "services/received/PaidElsewhere.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/BuildPaths.h"
#include "support/ChildTerminalHome.h"
#include "support/CrashChild.h"
#include "support/DbTestSupport.h"
#include "support/PaymentCrashScenario.h"
#include "support/PointBroker.h"
#include "support/PointFiles.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"
#include "support/TerminalTurns.h"
#include "support/TestSupport.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <memory>

using namespace PaymentCrashScenario;

namespace {

const QString kPayment = QStringLiteral("receipt_payment");

} // namespace

// A bill paid on this terminal and on another that did not hear it. The
// terminal is killed once it has written the other's payment, by the back
// office's road or the broker's, before its cashier was told, or once the notice
// is stored, before it is on screen. Each start finds the bill in the stored
// payments and keeps it on screen, naming the payment to return and its sum,
// until the cashier acknowledges it; then no start shows it again, and the order
// is told once however often it is looked at.
class TestPaidTwiceNotice : public QObject, ChildTerminalHome
{
    Q_OBJECT

    // The terminal started on its point.db, the back office unreachable, to the end of its first exchange.
    void start()
    {
        open();
        HttpSyncDBService *exchange = PointFiles::exchangeWith(*m_core, m_office->port());
        m_office->failNext(503);
        QSignalSpy started(exchange, &HttpSyncDBService::firstSyncFinished);
        exchange->update();
        QVERIFY(started.size() == 1 || started.wait(30000));
        QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
    }

    int notices() const
    {
        return DbTestSupport::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM paid_twice_notice")).toInt();
    }

    static QJsonObject payment(const QString &uuid, const QString &receipt, const QString &terminal, int amount, qint64 at)
    {
        return {{"uuid", uuid},         {"payment_type_id", SellFixtures::Cash}, {"receipt_uuid", receipt}, {"amount", amount},
                {"terminal_uuid", terminal}, {"created_at", at},                      {"updated_at", at}};
    }
    // Payments written into the running terminal's point.db.
    void store(const QList<QJsonObject> &payments)
    {
        for (const QJsonObject &row : payments) {
            QVERIFY(SellFixtures::exec(db(), QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, "
                                                            "amount, terminal_uuid, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
                                       {row.value("uuid").toString(), SellFixtures::Cash, row.value("receipt_uuid").toString(),
                                        row.value("amount").toInt(), row.value("terminal_uuid").toString(),
                                        row.value("created_at").toInteger()}));
        }
    }

    // On screen at each start until acknowledged, the order's one notice; never again after.
    void toldUntilAcknowledged(const QString &told)
    {
        for (int restart = 0; restart < 2; ++restart) {
            start();
            QCOMPARE(m_core->paidTwiceNotice()->text(), told);
            QCOMPARE(notices(), 1);
            stop();
        }

        start();
        QSignalSpy changed(m_core->paidTwiceNotice(), &PaidTwiceNotice::textChanged);
        // Looked at again, as when payments arrive: still one notice of the order.
        m_core->paidTwiceNotice()->reload();
        QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(notices(), 1);
        m_core->paidTwiceNotice()->acknowledge();
        QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
        QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        QCOMPARE(DbTestSupport::scalar(db(), QStringLiteral("SELECT acknowledged_by FROM paid_twice_notice")).toInt(), kUser);
        stop();

        start();
        QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        QCOMPARE(notices(), 1);
    }

    // Receipt A (3,00) paid by the hall and here, the hall's payment first: the first payer's
    // version stands, the later payer's payment goes back.
    static QList<QJsonObject> paidTwice(bool paidHereFirst = false)
    {
        return {payment(QStringLiteral("pay-hall"), kReceiptA, kThere, 300, paidHereFirst ? 1700000210 : 1700000200),
                payment(QStringLiteral("pay-bar"), kReceiptA, kHere, 300, paidHereFirst ? 1700000200 : 1700000210)};
    }
    static QString told(bool paidHereFirst = false)
    {
        return PaidElsewhere::paidTwiceText(1, 300, 300)
            + (paidHereFirst ? QStringLiteral(": оплату другого терминала, 3,00 ₽, возвращают на нём")
                             : QStringLiteral(": верните оплату этого терминала, 3,00 ₽"));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        QVERIFY(makeHome());
        start();
        // Receipt A costs 3,00; receipt B is paid here alone.
        QVERIFY(seed(db()));
        using SellFixtures::exec;
        QVERIFY(exec(db(), QStringLiteral("UPDATE receipt SET total_amount = 300, is_paid = 1 WHERE uuid = ?"), {kReceiptA}));
        store({payment(QStringLiteral("pay-bar-b"), kReceiptB, kHere, 700, 1700000220)});
        QVERIFY(trustHall());
        stop();
    }

    void cleanup() { leaveHome(); }

    // What a kill after the exchange wrote the other's payment leaves, made in point.db.
    void shownAfterTheKillUntilAcknowledged()
    {
        start();
        store(paidTwice());
        stop();
        toldUntilAcknowledged(told());
    }

    // A real terminal killed outright where it has heard the other's payment or stored the notice.
    void shownAfterARealKill_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("paidHereFirst");
        for (const char *road : {"office", "broker"}) {
            for (const char *point : {"received:receipt_payment", "stored:paid_twice"}) {
                QTest::addRow("%s, %s", road, point) << road << point << false;
                QTest::addRow("%s, %s, paid here first", road, point) << road << point << true;
            }
        }
    }

    void shownAfterARealKill()
    {
        QFETCH(QString, road);
        QFETCH(QString, point);
        QFETCH(bool, paidHereFirst);
        const bool broker = road == QLatin1String("broker");
        if (broker && !TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        const QJsonObject hall = paidTwice(paidHereFirst).first();
        start();
        store({paidTwice(paidHereFirst).last()});
        stop();

        QMap<QString, QString> environment{{QStringLiteral("ZT4_OFFICE_PORT"), QString::number(m_office->port())}};
        TestSupport::MosquittoBroker mosquitto;
        MqttClient peer;
        QTimer saying;
        if (broker) {
            QVERIFY(mosquitto.start());
            QVERIFY(PointBroker::connectPeer(peer, mosquitto));
            environment.insert(QStringLiteral("ZT4_BROKER_PORT"), QString::number(mosquitto.port()));
            environment.insert(QStringLiteral("ZT4_BROKER_LOGIN"), mosquitto.user());
            environment.insert(QStringLiteral("ZT4_BROKER_PASSWORD"), mosquitto.password());
            m_office->failNext(503, 20);
            // Said until the terminal, once on the broker, hears it.
            const QByteArray said = m_hall.says({{kPayment, QJsonArray{hall}}});
            connect(&saying, &QTimer::timeout, &peer, [&peer, said] { peer.publish(PointBroker::kPointTopic, said, 1); });
            saying.start(200);
        } else {
            m_office->put(kPayment, hall);
        }
        QString output;
        QVERIFY2(CrashChild::run(BuildPaths::paidTwiceChild(), m_home->path(), point, road, &output, QString(), environment),
                 qPrintable(output));
        saying.stop();

        // Both payments kept, but for a message or an answer killed before it was stored whole,
        // which leaves none of it: the back office's catch-up brings it. The notice stored only
        // where the kill came after it.
        const bool lost = point.startsWith(QLatin1String("received:"));
        const auto payments = [this] {
            return DbTestSupport::scalar(db(), QStringLiteral("SELECT group_concat(uuid || ':' || amount) FROM (SELECT * FROM "
                                                              "receipt_payment WHERE receipt_uuid = ? AND ifnull(deleted_at, 0) = 0 "
                                                              "ORDER BY uuid)"),
                                         {kReceiptA})
                .toString();
        };
        open();
        QCOMPARE(payments(), lost ? QStringLiteral("pay-bar:300") : QStringLiteral("pay-bar:300,pay-hall:300"));
        QCOMPARE(notices(), point.startsWith(QLatin1String("stored:")) ? 1 : 0);
        stop();
        if (lost) {
            m_office->failNone();
            m_office->put(kPayment, hall);
            open();
            HttpSyncDBService *exchange = PointFiles::exchangeWith(*m_core, m_office->port());
            QSignalSpy caughtUp(exchange, &HttpSyncDBService::firstSyncFinished);
            exchange->update();
            QVERIFY(caughtUp.size() == 1 || caughtUp.wait(30000));
            QCOMPARE(payments(), QStringLiteral("pay-bar:300,pay-hall:300"));
            stop();
        }

        toldUntilAcknowledged(told(paidHereFirst));
    }

    // Receipt B of the same order (7,00) found paid twice too, once the order's notice is told: before
    // its acknowledgement the notice follows, in place, naming each payment to return and the whole
    // sum; after it (even one made while a look that found B was under way) B alone is told, once. Looked at
    // again, nothing changes; a restart shows the same until it is acknowledged.
    void aFurtherReceiptPaidTwiceIsTold_data()
    {
        QTest::addColumn<QString>("acknowledged");
        QTest::addColumn<bool>("atAStart");
        QTest::addColumn<bool>("hallPaysBFirst");
        QTest::addColumn<QString>("told");
        const QString whole = PaidElsewhere::paidTwiceText(1, 1000, 1000);
        const QString b = PaidElsewhere::paidTwiceText(1, 700, 700);
        const QString hallsB = QStringLiteral("оплату другого терминала, 7,00 ₽, возвращают на нём");
        QTest::newRow("before acknowledgement")
            << "no" << false << false << whole + QStringLiteral(": верните оплату этого терминала, 3,00 ₽; ") + hallsB;
        QTest::newRow("before acknowledgement, found at a start")
            << "no" << true << true << whole + QStringLiteral(": верните оплату этого терминала, 10,00 ₽");
        QTest::newRow("after acknowledgement") << "yes" << false << false << b + QStringLiteral(": ") + hallsB;
        QTest::newRow("after acknowledgement, found at a start")
            << "yes" << true << true << b + QStringLiteral(": верните оплату этого терминала, 7,00 ₽");
        QTest::newRow("acknowledged while a look found B") << "meanwhile" << false << false << b + QStringLiteral(": ") + hallsB;
    }

    void aFurtherReceiptPaidTwiceIsTold()
    {
        QFETCH(QString, acknowledged);
        QFETCH(bool, atAStart);
        QFETCH(bool, hallPaysBFirst);
        QFETCH(QString, told);
        start();
        store(paidTwice());
        stop();
        start();
        QCOMPARE(m_core->paidTwiceNotice()->text(), TestPaidTwiceNotice::told());
        if (acknowledged == QLatin1String("yes")) {
            m_core->paidTwiceNotice()->acknowledge();
            QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
            QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        }

        store({payment(QStringLiteral("pay-hall-b"), kReceiptB, kThere, 700, hallPaysBFirst ? 1700000215 : 1700000230)});
        if (atAStart) {
            stop();
            start();
        } else if (acknowledged == QLatin1String("meanwhile")) {
            // A look has stored B, its answer not on screen yet: the cashier acknowledges what is shown.
            QFuture<int> look = PoolWork::run(QThreadPool::globalInstance(), [] { return PaidTwiceNotices::record(kHere); });
            QVERIFY(TestSupport::waitFor(look, 30000));
            QCOMPARE(look.result(), 1);
            QCOMPARE(m_core->paidTwiceNotice()->text(), TestPaidTwiceNotice::told());
            m_core->paidTwiceNotice()->acknowledge();
            QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
        } else {
            m_core->paidTwiceNotice()->reload();
            QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
        }
        QCOMPARE(m_core->paidTwiceNotice()->text(), told);
        QCOMPARE(notices(), 1);

        // The same facts looked at again.
        const QString all = QStringLiteral("SELECT * FROM paid_twice_notice");
        const QStringList stored = DbTestSupport::rows(db(), all);
        QSignalSpy changed(m_core->paidTwiceNotice(), &PaidTwiceNotice::textChanged);
        m_core->paidTwiceNotice()->reload();
        QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(DbTestSupport::rows(db(), all), stored);

        stop();
        start();
        QCOMPARE(m_core->paidTwiceNotice()->text(), told);
        m_core->paidTwiceNotice()->acknowledge();
        QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
        QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        stop();
        start();
        QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        m_core->paidTwiceNotice()->reload();
        QTRY_VERIFY_WITH_TIMEOUT(m_core->paidTwiceNotice()->idle(), 30000);
        QCOMPARE(m_core->paidTwiceNotice()->text(), QString());
        QCOMPARE(notices(), 1);
    }

    // Without a signed-in user nothing is acknowledged.
    void aNoticeStaysWithoutAUser()
    {
        start();
        store(paidTwice());
        stop();
        start();
        m_core->env()->user.set(User());
        m_core->paidTwiceNotice()->acknowledge();
        QVERIFY(!m_core->paidTwiceNotice()->text().isEmpty());
        stop();
        start();
        QVERIFY(!m_core->paidTwiceNotice()->text().isEmpty());
    }
};

QTEST_MAIN(TestPaidTwiceNotice)
#include "tst_paidtwicenotice.moc"
