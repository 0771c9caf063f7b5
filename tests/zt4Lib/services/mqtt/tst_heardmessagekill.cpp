#include "services/syncDB/HttpSyncDBService.h"
#include "support/BuildPaths.h"
#include "support/ChildTerminalHome.h"
#include "support/CrashChild.h"
#include "support/PointBroker.h"
#include "support/PointFiles.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace PaymentCrashScenario;

// The other terminal pays and closes this terminal's open order, told in one change message
// or in one answer of the back office; this terminal is killed outright after one of its
// tables is written, or just before its commit. A message and an answer are stored whole or
// not at all, so the restarted terminal holds the order as it was, and it asks again: the
// back office for what it heard on the broker, out of touch until it is caught up; the
// exchange from the same window, which brings the whole answer.
class TestHeardMessageKill : public QObject, ChildTerminalHome
{
    Q_OBJECT

    QVariant scalar(const QString &sql) const { return DbTestSupport::scalar(db(), sql); }
    // Read with the terminal opened and stopped again, as the child finds it.
    QVariant scalarOfStopped(const QString &sql)
    {
        open();
        const QVariant value = scalar(sql);
        stop();
        return value;
    }

    // Receipts A (3,00) and B (7,00) paid in cash on the hall terminal, the order closed there.
    static QJsonObject paidAndClosed()
    {
        constexpr qint64 at = 1700000300;
        QJsonArray receipts;
        QJsonArray payments;
        for (const auto &[receipt, total] : {std::pair{kReceiptA, 300}, std::pair{kReceiptB, 700}}) {
            receipts.append(QJsonObject{{"uuid", receipt}, {"order_uuid", kOrder},  {"total_amount", total},
                                        {"is_paid", true}, {"closed_at", at},      {"updated_at", at}});
            payments.append(QJsonObject{{"uuid", receipt + QStringLiteral("-paid")},
                                        {"payment_type_id", SellFixtures::Cash},
                                        {"receipt_uuid", receipt},
                                        {"amount", total},
                                        {"terminal_uuid", kThere},
                                        {"created_at", at},
                                        {"updated_at", at}});
        }
        return {{"order", QJsonArray{QJsonObject{{"uuid", kOrder},
                                                  {"is_paid", true},
                                                  {"is_closed", true},
                                                  {"closed_at", at},
                                                  {"updated_at", at}}}},
                {"receipt", receipts},
                {"receipt_payment", payments}};
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        QVERIFY(makeHome());
        open();
        QVERIFY(seed(db()));
        QVERIFY(trustHall());
        stop();
    }

    void cleanup() { leaveHome(); }

    void nothingOfAMessageKilledHalfWay_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("point");
        for (const char *road : {"broker", "office"}) {
            for (const char *point : {"received:order", "received:receipt", "received:receipt_payment", "received:commit"})
                QTest::addRow("%s, %s", road, point) << QString::fromLatin1(road) << QString::fromLatin1(point);
        }
    }

    void nothingOfAMessageKilledHalfWay()
    {
        QFETCH(QString, road);
        QFETCH(QString, point);
        const bool broker = road == QLatin1String("broker");
        if (broker && !TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        TestSupport::MosquittoBroker mosquitto;
        MqttClient peer;
        QTimer saying;
        QMap<QString, QString> environment{{QStringLiteral("ZT4_OFFICE_PORT"), QString::number(m_office->port())}};
        if (broker) {
            QVERIFY(mosquitto.start());
            QVERIFY(PointBroker::connectPeer(peer, mosquitto));
            // The back office away: only the broker brings the message.
            m_office->failNext(503, 1000);
            const QByteArray said = m_hall.says(paidAndClosed());
            connect(&saying, &QTimer::timeout, &peer, [&peer, said] { peer.publish(PointBroker::kPointTopic, said, 1); });
            saying.start(200);
            environment.insert(QStringLiteral("ZT4_BROKER_PORT"), QString::number(mosquitto.port()));
            environment.insert(QStringLiteral("ZT4_BROKER_LOGIN"), mosquitto.user());
            environment.insert(QStringLiteral("ZT4_BROKER_PASSWORD"), mosquitto.password());
        } else {
            const QJsonObject tables = paidAndClosed();
            for (auto table = tables.constBegin(); table != tables.constEnd(); ++table) {
                for (const QJsonValue &row : table->toArray())
                    m_office->put(table.key(), row.toObject());
            }
        }
        const QVariant windowBefore = scalarOfStopped(QStringLiteral("SELECT value FROM config WHERE key = 'last_update'"));
        QString output;
        QVERIFY2(CrashChild::run(BuildPaths::paidTwiceChild(), m_home->path(), point, road, &output, QString(), environment),
                 qPrintable(output));
        saying.stop();

        open();
        QCOMPARE(scalar(QStringLiteral("SELECT is_closed || '/' || is_paid FROM `order`")).toString(), QStringLiteral("0/0"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE is_paid = 1")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment")).toInt(), 0);
        // Nor did the exchange's window move past what it never stored.
        QCOMPARE(scalar(QStringLiteral("SELECT value FROM config WHERE key = 'last_update'")), windowBefore);

        if (broker) {
            // Back on the broker, whose session it kept: what was handed over before the kill is
            // asked of the back office, and until it answers the terminal is out of touch.
            QSignalSpy catchUp(m_core->mqttSyncDBService(), &MqttSyncDBService::catchUpNeeded);
            // Its back office is the one still away, not the account's host out there.
            PointFiles::pointAt(*m_core->env(), m_office->port());
            PointBroker::join(*m_core->env(), m_core->mqttSyncDBService(), mosquitto);
            QTRY_VERIFY_WITH_TIMEOUT(catchUp.size() >= 1, 30000);
            QVERIFY(m_core->contactWatch()->missing());
            // The hall, whose key is stored, is not heard again: it counts all the same.
            QTRY_VERIFY_WITH_TIMEOUT(m_core->contactWatch()->outOfTouch(), 30000);
            return;
        }
        // The next exchange asks from the same window: the whole answer comes again.
        HttpSyncDBService *exchange = PointFiles::exchangeWith(*m_core, m_office->port());
        QSignalSpy finished(exchange, &HttpSyncDBService::syncFinished);
        exchange->update();
        QVERIFY(finished.size() == 1 || finished.wait(30000));
        QCOMPARE(scalar(QStringLiteral("SELECT is_closed || '/' || is_paid FROM `order`")).toString(), QStringLiteral("1/1"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt WHERE is_paid = 1")).toInt(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment")).toInt(), 2);
    }
};

QTEST_MAIN(TestHeardMessageKill)
#include "tst_heardmessagekill.moc"
