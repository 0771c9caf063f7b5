#include "services/logic/LogicService.h"
#include "services/mqtt/MqttEntitiesUpdater.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "services/received/PaidHere.h"
#include "support/ItemFlowTestCase.h"
#include "support/PointFiles.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"

#include <QDateTime>
#include <QTest>

#include <memory>

// A receipt this terminal paid and fiscalised stays paid here once the change
// queue no longer holds its payment: after the queue's trim, and in a point
// database taken back from the back office, which holds no queue. A late or
// forged row of another writer that would unpay it or set its line to 0,01
// is kept aside.
class TestPaidHere : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kReceipt = TestSupport::fixtureUuid('r', 1);
    static inline const QString kLine = TestSupport::fixtureUuid('l', 1);
    static inline const QString kTerminal = QStringLiteral("aaaa");

    // Paid and fiscalised here as the sale writes it: the payment and the
    // fiscal record name this terminal; the sale's changes went out.
    bool payHere()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        return exec(QStringLiteral("UPDATE receipt SET is_paid = 1, is_fiscal = 1, total_amount = 20000, closed_at = ?, "
                                   "updated_at = ? WHERE uuid = ?"),
                    {now, now, kReceipt})
            && exec(QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, terminal_uuid, "
                                   "created_at, updated_at, deleted_at) VALUES ('pay-1', 1, ?, 20000, ?, ?, ?, 0)"),
                    {kReceipt, kTerminal, now, now})
            && exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_total, "
                                   "terminal_uuid, created_at, updated_at) VALUES ('fis-1', ?, 'sell', 17, 20000, ?, ?, ?)"),
                    {kReceipt, kTerminal, now, now})
            && exec(QStringLiteral("INSERT INTO sync (uuid, entity_uuid, name, body, is_sync, updated_at) "
                                   "VALUES ('s-1', 'pay-1', 'receipt_payment', '{}', 1, ?), "
                                   "('s-2', 'fis-1', 'receipt_fiscal', '{}', 1, ?)"),
                    {now, now});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        env().terminalUuid.set(kTerminal);
        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(kLine, kReceipt, Dish, 20000, 1));
        QVERIFY(payHere());
    }

    void cleanup() { drop(); }

    void aReceiptPaidHereStaysPaidWithoutItsQueue_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("lost");
        for (const char *road : {"peer", "back office"}) {
            QTest::addRow("%s: the queue trimmed", road) << QString::fromLatin1(road) << "trimmed";
            QTest::addRow("%s: the point database taken back", road) << QString::fromLatin1(road) << "restored";
        }
    }

    void aReceiptPaidHereStaysPaidWithoutItsQueue()
    {
        QFETCH(QString, road);
        QFETCH(QString, lost);
        if (lost == QLatin1String("trimmed")) {
            // 5 000 newer sent changes of the day push the sale's out.
            QVERIFY(exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                "INSERT INTO sync (uuid, entity_uuid, name, body, is_sync, updated_at) "
                "SELECT 'later-' || i, 'other-' || i, 'order', '{}', 1, strftime('%s', 'now') FROM n")));
            QVERIFY(TestSupport::waitFor(env().syncModel.removeOldEntity()));
        } else {
            QVERIFY(exec(QStringLiteral("DELETE FROM sync")));
            QVERIFY(exec(QStringLiteral("DELETE FROM mqtt_sync")));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE entity_uuid IN ('pay-1', 'fis-1')")).toInt(), 0);
        QVERIFY(PaidHere::receipt(kReceipt, kTerminal));

        const qint64 later = QDateTime::currentSecsSinceEpoch() + 60;
        const QJsonArray receipts{QJsonObject{{"uuid", kReceipt}, {"is_paid", false}, {"is_fiscal", false},
                                              {"total_amount", 1}, {"updated_at", later}}};
        const QJsonArray lines{QJsonObject{{"uuid", kLine}, {"receipt_uuid", kReceipt}, {"price", 1}, {"menu_price", 1},
                                           {"total", 1}, {"updated_at", later}}};
        TestSupport::LogCapture log;
        if (road == QLatin1String("peer")) {
            LogicService logic(&env());
            MqttEntitiesUpdater updater(&env(), &logic);
            QVERIFY(TestSupport::waitFor(
                updater.update(PointKeys::proven(QStringLiteral("bbbb"), {{"receipt", receipts}, {"receipt_item", lines}})),
                30000));
        } else {
            SyncDbBackOffice office;
            QVERIFY(office.port() != 0);
            office.answerExtraRows(QStringLiteral("receipt"), receipts);
            office.answerExtraRows(QStringLiteral("receipt_item"), lines);
            HttpSyncDBService *exchange = PointFiles::exchangeWith(core(), office.port());
            QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
            exchange->stop();
        }
        TestSupport::settlePoolWork();
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid || '|' || is_fiscal || '|' || total_amount FROM receipt "
                                       "WHERE uuid = ?"),
                        {kReceipt})
                     .toString(),
                 QStringLiteral("1|1|20000"));
        QCOMPARE(scalar(QStringLiteral("SELECT price || '|' || total FROM receipt_item WHERE uuid = ?"), {kLine}).toString(),
                 QStringLiteral("20000|20000"));
        int kept = 0;
        for (const TestSupport::LogCapture::Line &line : log.lines(Logger::Warning))
            kept += line.text.contains(QStringLiteral("kept aside")) && line.text.contains(QStringLiteral("paid here"));
        QCOMPARE(kept, 2);
    }

    // A payment or fiscal record of another terminal, or from before rows
    // named their terminal and no longer queued, is no payment here.
    void paidHereIsThisTerminalsOwn_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("paidHere");
        QTest::newRow("this terminal") << kTerminal << false << true;
        QTest::newRow("another terminal") << "bbbb" << true << false;
        QTest::newRow("unnamed, still queued") << "" << true << true;
        QTest::newRow("unnamed, no longer queued") << "" << false << false;
    }

    void paidHereIsThisTerminalsOwn()
    {
        QFETCH(QString, maker);
        QFETCH(bool, queued);
        QFETCH(bool, paidHere);
        QVERIFY(exec(QStringLiteral("UPDATE receipt_payment SET terminal_uuid = ?"), {maker}));
        QVERIFY(exec(QStringLiteral("UPDATE receipt_fiscal SET terminal_uuid = ?"), {maker}));
        if (!queued)
            QVERIFY(exec(QStringLiteral("DELETE FROM sync")));
        QCOMPARE(PaidHere::receipt(kReceipt, kTerminal), paidHere);
        // A terminal without its uuid yet claims no named row.
        QCOMPARE(PaidHere::receipt(kReceipt, QString()), queued && maker.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPaidHere)
#include "tst_paidhere.moc"
