#include "core/exceptions/AppException.h"
#include "db/AsyncSQLQuery.h"
#include "db/SqlTransaction.h"
#include "db/WriteTurn.h"
#include "flows/FlowLocks.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MqttEntitiesUpdater.h"
#include "support/ItemFlowTestCase.h"
#include "support/LargePeerOrder.h"
#include "support/PointFiles.h"
#include "support/PointKeys.h"
#include "support/SyncDbBackOffice.h"
#include "support/WriteLock.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

// The cashier's own write while a large message of a peer is being stored: it is
// stored at once, and the message whole after it, or none of it.
class TestReceivedWriteTurn : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kReceipt = TestSupport::fixtureUuid('r', 1);
    static inline const QString kLine = TestSupport::fixtureUuid('l', 1);
    static inline const QString kPeerOrder = LargePeerOrder::orderUuid(0);
    static inline const QString kPeerReceipt = LargePeerOrder::receiptUuid(0);
    static constexpr int kLines = 20000;

    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<MqttEntitiesUpdater> m_updater;

    // Whether a writer holds the point database's write lock.
    bool writeLockTaken() const { return TestSupport::writeLockTaken(db().databaseName()); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(kLine, kReceipt, Dish, 20000, 1));
        m_logic = std::make_unique<LogicService>(&env());
        m_updater = std::make_unique<MqttEntitiesUpdater>(&env(), m_logic.get());
        m_updater->setMathCore(core().services().mathCoreService);
    }

    void cleanup()
    {
        m_updater.reset();
        m_logic.reset();
        drop();
    }

    void theCashiersWriteGoesInDuringALargeMessage_data()
    {
        QTest::addColumn<bool>("exchange");
        QTest::newRow("a peer's message") << false;
        QTest::newRow("the back office's answer") << true;
    }

    // The cashier types a comment while a peer's order of 20 000 lines is written, heard on
    // the broker or brought by the exchange: the comment is stored while the message is still
    // on its way, and the message is stored whole after it.
    void theCashiersWriteGoesInDuringALargeMessage()
    {
        QFETCH(bool, exchange);
        const QJsonObject rows = LargePeerOrder::message(kLines, kShift);
        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        if (exchange) {
            for (auto table = rows.constBegin(); table != rows.constEnd(); ++table) {
                for (const QJsonValue &row : table.value().toArray())
                    office.put(table.key(), row.toObject());
            }
        }
        QElapsedTimer whole;
        whole.start();
        const QFuture<void> heard = exchange ? PointFiles::exchangeWith(core(), office.port())->update()
                                             : m_updater->update(PointKeys::proven(QStringLiteral("bbbb"), rows));
        QVERIFY2(QTest::qWaitFor([&] { return heard.isFinished() || writeLockTaken(); }, 30000),
                 "the message never took the write lock");
        QVERIFY2(!heard.isFinished(), "the message was stored before the cashier's write could meet it");

        QElapsedTimer tap;
        tap.start();
        const QVariantList answer = dispatch(QStringLiteral("change_receipt_item_comment"),
                                             {{QStringLiteral("item_uuid"), kLine},
                                              {QStringLiteral("comment"), QStringLiteral("без соли")}});
        const qint64 tookMs = tap.elapsed();
        QVERIFY2(answer.isEmpty() || answer.value(0).isNull() || answer == QVariantList{QVariant()}
                     || answer.value(0).toList().isEmpty(),
                 qPrintable(answerTexts(answer).join(QStringLiteral(" | "))));
        QCOMPARE(scalar(QStringLiteral("SELECT comment FROM receipt_item WHERE uuid = ?"), {kLine}).toString(),
                 QStringLiteral("без соли"));
        // Stored ahead of the message, not behind the whole of it: none of the message is seen yet.
        QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE receipt_uuid = ?"), {kPeerReceipt}).toInt() == 0,
                 qPrintable(QStringLiteral("the comment waited %1 ms, for the whole message").arg(tookMs)));

        QVERIFY(TestSupport::waitFor(heard, 120000));
        qInfo("the comment stored in %lld ms, the rows in %lld ms", tookMs, whole.elapsed());
        TestSupport::settlePoolWork();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE receipt_uuid = ?"), {kPeerReceipt}).toInt(),
                 kLines);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE uuid = ?"), {kPeerOrder}).toInt(), 1);
        core().syncDBService()->stop();
    }

    // A cashier who keeps writing does not keep the message out: it gives way a few times, then
    // keeps the lock to its commit while the writes wait their turn; none of them fails.
    void aWriterThatKeepsWritingDoesNotKeepTheMessageOut()
    {
        const QFuture<void> heard = m_updater->update(PointKeys::proven(QStringLiteral("bbbb"), LargePeerOrder::message(kLines, kShift)));
        std::atomic<bool> stop = false;
        std::atomic<int> writes = 0;
        std::atomic<int> failed = 0;
        QThread *cashier = QThread::create([&] {
            while (!stop) {
                try {
                    SqlTransaction together;
                    AsyncSQLQuery::execHere(QStringLiteral("UPDATE receipt_item SET comment = ? WHERE uuid = ?"),
                                            {QStringLiteral("без соли %1").arg(writes.load()), kLine});
                    together.commit();
                    ++writes;
                } catch (const AppException &) {
                    ++failed;
                }
                QThread::msleep(2);
            }
        });
        cashier->start();
        QVERIFY(TestSupport::waitFor(heard, 120000));
        stop = true;
        QVERIFY(cashier->wait(30000));
        delete cashier;
        TestSupport::settlePoolWork();
        QCOMPARE(failed.load(), 0);
        QVERIFY(writes > 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE receipt_uuid = ?"), {kPeerReceipt}).toInt(),
                 kLines);
    }

    // A flow holds its order's key and writes while a peer's lines of that order are stored,
    // whose recalculation waits for the key: the message lets go, the flow's write goes in,
    // and the message is stored after it; neither waits for the other.
    void aFlowHoldingTheOrderWritesWhileAMessageOfItIsStored_data()
    {
        QTest::addColumn<int>("count");
        // Its write comes while the lines are written, or (one line) while the message waits for the key.
        QTest::newRow("5 000 lines") << kLines / 4;
        QTest::newRow("one line") << 1;
    }

    void aFlowHoldingTheOrderWritesWhileAMessageOfItIsStored()
    {
        QFETCH(int, count);
        // A message of one line is soon written: the flow writes once it waits for the key.
        const bool fewLines = count < 32;
        QJsonArray lines;
        for (const QJsonValue &value : LargePeerOrder::message(count, kShift).value(QStringLiteral("receipt_item")).toArray()) {
            QJsonObject line = value.toObject();
            line.insert(QStringLiteral("receipt_uuid"), kReceipt);
            lines.append(line);
        }
        QSemaphore held;
        QSemaphore write;
        std::atomic<bool> wrote = false;
        std::atomic<qint64> waitedMs = -1;
        QThread *flow = QThread::create([&] {
            const FlowLocks::Hold hold = FlowLocks::hold(FlowLocks::orderKey(kOrder));
            held.release();
            write.acquire();
            QElapsedTimer waited;
            waited.start();
            try {
                SqlTransaction together;
                AsyncSQLQuery::execHere(QStringLiteral("UPDATE receipt_item SET comment = 'без соли' WHERE uuid = ?"), {kLine});
                together.commit();
                wrote = true;
            } catch (const AppException &) {
            }
            waitedMs = waited.elapsed();
        });
        flow->start();
        held.acquire();
        const QFuture<void> heard =
            m_updater->update(PointKeys::proven(QStringLiteral("bbbb"), {{QStringLiteral("receipt_item"), lines}}));
        // The message cannot be stored while the flow holds the key its recalculation waits for.
        const QString key = FlowLocks::orderKey(kOrder);
        QVERIFY2(QTest::qWaitFor([&] { return heard.isFinished() || (fewLines ? FlowLocks::users(key) > 1 : writeLockTaken()); },
                                 30000)
                     && !heard.isFinished(),
                 "the message never took the write lock, or was stored without the order's key");
        write.release();
        QVERIFY(flow->wait(60000));
        delete flow;
        QVERIFY2(wrote, qPrintable(QStringLiteral("the flow's write failed after %1 ms").arg(waitedMs.load())));
        QVERIFY2(waitedMs < WriteTurn::kTimeoutMs, qPrintable(QString::number(waitedMs.load())));
        QVERIFY(TestSupport::waitFor(heard, 120000));
        TestSupport::settlePoolWork();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE receipt_uuid = ?"), {kReceipt}).toInt(),
                 count + 1);
    }
};

QTEST_GUILESS_MAIN(TestReceivedWriteTurn)
#include "tst_receivedwriteturn.moc"
