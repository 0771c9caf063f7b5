#include "services/api/TerminalFingerprint.h"
#include "BackofficeStandin.h"
#include "core/Logger.h"
#include "db/ThreadStorage.h"
#include "services/logic/LogicService.h"
#include "services/mqtt/MqttEntitiesUpdater.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "records/ReceiptFiscal.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "services/paidtwice/PaidTwiceNotices.h"
#include "services/printing/documents/XReportDocument.h"
#include "services/received/PaidElsewhere.h"
#include "services/received/LateOrders.h"
#include "services/businessaccess/BusinessAccessService.h"
#include "core/MoneyFormatter.h"
#include "services/mqtt/MqttClient.h"
#include "support/ItemFlowTestCase.h"
#include "support/KegFixtures.h"
#include "support/MosquittoBroker.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/PointFiles.h"
#include "support/PrintedLines.h"
#include "support/MigratedPointDatabase.h"
#include "support/SyncDbBackOffice.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

// Two terminals of one point, each with its own point database, one paying
// a receipt while the other still changes it; and rows a peer or the back
// office sends that this terminal must not write. The terminals take turns
// on one core: the point database every thread uses is switched from one
// file to the other between their steps.
class TestReceivedRows : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    static inline const QString kReceipt = TestSupport::fixtureUuid('r', 1);
    static inline const QString kFirstLine = TestSupport::fixtureUuid('l', 1);
    static inline const QString kPayment = TestSupport::fixtureUuid('p', 1);
    static inline const QString kFiscal = TestSupport::fixtureUuid('f', 1);
    static inline const QString kFromA = QStringLiteral("tr-aaaa");
    static inline const QString kFromB = QStringLiteral("tr-bbbb");

    QString m_pathA;
    QString m_pathB;
    qlonglong m_sentA = 0;
    qlonglong m_sentB = 0;
    std::unique_ptr<LogicService> m_logic;
    std::unique_ptr<MqttEntitiesUpdater> m_updater;

    void use(const QString &path) { QVERIFY(PointFiles::use(db(), path)); }

    void useA() { use(m_pathA); }
    void useB() { use(m_pathB); }

    QJsonObject message(qlonglong *sent) { return PointFiles::queuedAfter(db(), sent); }

    void hear(const QJsonObject &content, const QString &from)
    {
        if (content.isEmpty())
            return;
        QVERIFY(TestSupport::waitFor(m_updater->update(PointKeys::proven(from.mid(3), content)), 30000));
        TestSupport::settlePoolWork();
    }

    // A and B hear what the other queued since, round after round.
    void hearEachOther(int rounds)
    {
        for (int round = 0; round < rounds; ++round) {
            useA();
            const QJsonObject saidByA = message(&m_sentA);
            useB();
            const QJsonObject saidByB = message(&m_sentB);
            hear(saidByA, kFromA);
            useA();
            hear(saidByB, kFromB);
        }
    }

    // Queued as the sale queues it: the whole record.
    template <typename Record>
    void queueRecord(const QString &uuid)
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT * FROM `%1` WHERE uuid = ?").arg(Record::staticTableName));
        query.addBindValue(uuid);
        QVERIFY(query.exec() && query.next());
        Record record;
        record.fromRow(query);
        query.finish();
        // A record written once is queued whole.
        if constexpr (requires { record.markAllChanged(); }) {
            record.markAllChanged();
            QVERIFY(TestSupport::waitFor(env().syncModel.insertV2(QList<Record>{record})));
        } else {
            QVERIFY(TestSupport::waitFor(env().syncModel.insert(QList<Record>{record})));
        }
    }

    // B takes the whole receipt in cash, fiscalises it, closes the order and
    // queues what it paid, as its sale does.
    void payOnB()
    {
        useB();
        payHere(kPayment, QString(), QDateTime::currentSecsSinceEpoch());
    }

    // The terminal whose file is in use takes the whole receipt in cash at
    // `paidAt` with the payment `payment` (naming `terminal`, where one is
    // given), closes the order and queues what it paid, as its sale does.
    void payHere(const QString &payment, const QString &terminal, qint64 paidAt, bool queueLines = true)
    {
        const int due = scalar(QStringLiteral("SELECT SUM(total) FROM receipt_item WHERE receipt_uuid = ? "
                                              "AND deleted_at IS NULL"),
                               {kReceipt})
                            .toInt();
        // As the sale's records carry them: no discount is a discount of 0.
        QVERIFY(exec(QStringLiteral("UPDATE receipt SET is_paid = 1, is_fiscal = 1, total_amount = ?, closed_at = ?, "
                                    "updated_at = ?, discount_amount = ifnull(discount_amount, 0), "
                                    "discount_base_percent = ifnull(discount_base_percent, 0), "
                                    "discount_base_sum = ifnull(discount_base_sum, 0), discount_id = ifnull(discount_id, 0) "
                                    "WHERE uuid = ?"),
                     {due, paidAt, paidAt, kReceipt}));
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_payment (uuid, payment_type_id, receipt_uuid, amount, terminal_uuid, "
                                    "created_at, updated_at) VALUES (?, 1, ?, ?, nullif(?, ''), ?, ?)"),
                     {payment, kReceipt, due, terminal, paidAt, paidAt}));
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET is_paid = 1, is_closed = 1, updated_at = ? WHERE uuid = ?"),
                     {paidAt, kOrder}));
        {
            QSqlQuery query(db());
            query.prepare(QStringLiteral("SELECT * FROM `order` WHERE uuid = ?"));
            query.addBindValue(kOrder);
            QVERIFY(query.exec() && query.next());
            Order order;
            order.fromRow(query);
            query.finish();
            order.markAllChanged();
            QVERIFY(TestSupport::waitFor(env().syncModel.insertV2(&order)));
        }
        queueRecord<Receipt>(kReceipt);
        queueRecord<ReceiptPayment>(payment);
        const QStringList lines =
            rows(QStringLiteral("SELECT uuid FROM receipt_item WHERE receipt_uuid = '%1' ORDER BY uuid").arg(kReceipt));
        for (const QString &line : lines) {
            if (queueLines)
                queueRecord<ReceiptItem>(line);
        }
    }

    // The paid receipt as both terminals and the back office must hold it.
    QStringList paidReceipt() const
    {
        return rows(QStringLiteral("SELECT uuid, price, printf('%.3f', quantity), total, ifnull(discount_amount, 0), "
                                   "ifnull(discount_receipt, 0) FROM receipt_item WHERE ifnull(deleted_at, 0) = 0 "
                                   "AND receipt_uuid = '%1' ORDER BY uuid")
                        .arg(kReceipt))
            + rows(QStringLiteral("SELECT is_paid, is_fiscal, total_amount, ifnull(discount_amount, 0), "
                                  "ifnull(discount_base_percent, 0), ifnull(deleted_at, 0) FROM receipt WHERE uuid = '%1'")
                       .arg(kReceipt))
            + rows(QStringLiteral("SELECT uuid, amount, ifnull(deleted_at, 0) FROM receipt_payment ORDER BY uuid"))
            + rows(QStringLiteral("SELECT is_paid, is_closed, ifnull(deleted_at, 0) FROM `order` WHERE uuid = '%1'")
                       .arg(kOrder));
    }

    // The shift's takings as the shift page counts them (paid receipts' live
    // lines), against what was paid.
    void takingsMatchPayments()
    {
        const int takings = scalar(QStringLiteral("SELECT COALESCE(SUM(i.total), 0) FROM receipt r JOIN receipt_item i "
                                                  "ON i.receipt_uuid = r.uuid AND i.deleted_at IS NULL "
                                                  "WHERE r.is_paid = 1 AND r.deleted_at IS NULL"))
                                .toInt();
        const int payments =
            scalar(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM receipt_payment WHERE deleted_at IS NULL")).toInt();
        QCOMPARE(takings, 20000);
        QCOMPARE(payments, 20000);
    }

    static QStringList keptAside(const TestSupport::LogCapture &log) { return log.keptAside(); }

    // The open orders besides the paid one that hold a live line: those a late sale became.
    QStringList lateOrders() const
    {
        return rows(QStringLiteral("SELECT DISTINCT o.uuid FROM `order` o JOIN receipt r ON r.order_uuid = o.uuid "
                                   "JOIN receipt_item i ON i.receipt_uuid = r.uuid AND i.deleted_at IS NULL "
                                   "WHERE o.uuid <> '%1' AND ifnull(o.is_paid, 0) = 0 AND o.deleted_at IS NULL")
                        .arg(kOrder));
    }

    void lateChangeOnA(const QString &late)
    {
        useA();
        if (late.contains(QStringLiteral("line"))) {
            QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 1}}))
                         .value(0),
                     QStringLiteral("false"));
        }
        if (late.contains(QStringLiteral("discount"))) {
            QCOMPARE(answerTexts(dispatch(QStringLiteral("change_free_discount_receipt"),
                                          {{"type", "percent"}, {"value", 20}})),
                     QStringList{});
        }
    }

    // B's register answered for the whole receipt; the record goes out as the sale queues it.
    void fiscaliseOnB()
    {
        useB();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_doc_sign, "
                                    "kkt_receipt_number, kkt_total, kkt_shift_number, created_at, updated_at) "
                                    "SELECT ?, uuid, 'sell', 17, '3715928844', 5, total_amount, 2, ?, ? FROM receipt "
                                    "WHERE uuid = ?"),
                     {kFiscal, now, now, kReceipt}));
        queueRecord<ReceiptFiscal>(kFiscal);
    }

    // The receipt's live lines, figures, payments and fiscal record, as this terminal holds them.
    QStringList heldHere() const
    {
        return rows(QStringLiteral("SELECT uuid || '|' || total || '|' || ifnull(discount_receipt, 0) FROM receipt_item "
                                   "WHERE receipt_uuid = '%1' AND ifnull(deleted_at, 0) = 0 ORDER BY uuid")
                        .arg(kReceipt))
            + rows(QStringLiteral("SELECT is_paid || '|' || is_fiscal || '|' || total_amount || '|' || "
                                  "ifnull(discount_base_percent, 0) || '|' || ifnull(discount_amount, 0) FROM receipt "
                                  "WHERE uuid = '%1'")
                       .arg(kReceipt))
            + rows(QStringLiteral("SELECT uuid || '|' || amount FROM receipt_payment WHERE ifnull(deleted_at, 0) = 0 "
                                  "ORDER BY uuid"))
            + rows(QStringLiteral("SELECT uuid || '|' || kkt_total FROM receipt_fiscal ORDER BY uuid"));
    }

    // The cashier of the terminal whose file is in use comments the line, stamped a little ahead:
    // a later word on it than any other terminal's of these seconds.
    void commentLater(const QString &line, const QString &comment)
    {
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 5;
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET comment = ?, updated_at = ? WHERE uuid = ?"), {comment, later, line}));
        ReceiptItem change;
        change.uuid = line;
        change.set_comment(comment);
        change.set_updated_at(later);
        QVERIFY(TestSupport::waitFor(env().syncModel.insertV2(QList<ReceiptItem>{change})));
    }

    // The message with one line carried by its changed figures alone, as a sale queues a line it made.
    static QJsonObject byChangedColumns(QJsonObject message, const QString &uuid)
    {
        QJsonArray lines;
        for (const QJsonValue &value : message.value(QStringLiteral("receipt_item")).toArray()) {
            QJsonObject line = value.toObject();
            if (line.value(QStringLiteral("uuid")).toString() == uuid)
                line = QJsonObject{{"uuid", uuid}, {"total", line.value(QStringLiteral("total"))},
                                   {"updated_at", line.value(QStringLiteral("updated_at"))}};
            lines.append(line);
        }
        message.insert(QStringLiteral("receipt_item"), lines);
        return message;
    }

    // The same as a back office holds it, by its rows of a table.
    static QStringList heldAt(const std::function<QList<QJsonObject>(const QString &)> &rowsOf)
    {
        const auto number = [](const QJsonObject &row, const char *column) {
            const QJsonValue value = row.value(QLatin1String(column));
            return QString::number(value.isBool() ? qint64(value.toBool()) : value.toInteger());
        };
        const auto live = [&](const char *table) {
            QList<QJsonObject> kept;
            for (const QJsonObject &row : rowsOf(QLatin1String(table))) {
                if (row.value(QStringLiteral("receipt_uuid")).toString() == kReceipt && number(row, "deleted_at") == "0")
                    kept << row;
            }
            std::sort(kept.begin(), kept.end(), [](const QJsonObject &a, const QJsonObject &b) {
                return a.value(QStringLiteral("uuid")).toString() < b.value(QStringLiteral("uuid")).toString();
            });
            return kept;
        };
        QStringList held;
        for (const QJsonObject &line : live("receipt_item")) {
            held << QStringList{line.value(QStringLiteral("uuid")).toString(), number(line, "total"),
                                number(line, "discount_receipt")}
                        .join('|');
        }
        QJsonObject receipt;
        for (const QJsonObject &row : rowsOf(QStringLiteral("receipt"))) {
            if (row.value(QStringLiteral("uuid")).toString() == kReceipt)
                receipt = row;
        }
        held << QStringList{number(receipt, "is_paid"), number(receipt, "is_fiscal"), number(receipt, "total_amount"),
                            number(receipt, "discount_base_percent"), number(receipt, "discount_amount")}
                    .join('|');
        for (const QJsonObject &payment : live("receipt_payment"))
            held << payment.value(QStringLiteral("uuid")).toString() + '|' + number(payment, "amount");
        for (const QJsonObject &fiscal : live("receipt_fiscal"))
            held << fiscal.value(QStringLiteral("uuid")).toString() + '|' + number(fiscal, "kkt_total");
        return held;
    }

    static QStringList heldAt(const BackofficeStore &store)
    {
        return heldAt([&store](const QString &table) {
            QList<QJsonObject> rows;
            for (const QJsonValue &row : store.rows(table))
                rows << row.toObject();
            return rows;
        });
    }

    // One exchange of the terminal whose file is in use with the demo back office.
    void exchangeWith(BackofficeStandin &office)
    {
        HttpSyncDBService *exchange = PointFiles::exchangeWith(core(), office.port());
        core().api()->setHost(office.hostAndPort());
        // The data folder's device is registered as the terminal "fp".
        office.registerTerminal(TerminalFingerprint::ofDataFolder(), QStringLiteral("fp"));
        QVERIFY(TestSupport::waitFor(core().api()->requestToken(QStringLiteral("demo"), QStringLiteral("fp")), 30000));
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        TestSupport::settlePoolWork();
        exchange->stop();
    }

    // The core on the point's broker with both terminals' keys carried by the back office (it plays
    // each in turn and binds none), each terminal's signer, and the other terminal as far as the wire goes.
    using Signers = QHash<QString, std::shared_ptr<PointKeys::Peer>>;
    struct OnTheBroker
    {
        TestSupport::MosquittoBroker broker;
        SyncDbBackOffice keys;
        Signers signers;
        MqttClient peer;
    };
    void joinBroker(OnTheBroker &point)
    {
        QVERIFY(point.broker.start());
        MqttSyncDBService *exchange = core().mqttSyncDBService();
        PointBroker::join(env(), exchange, point.broker);
        for (const QString &uuid : {QStringLiteral("aaaa"), QStringLiteral("bbbb")}) {
            point.signers.insert(QStringLiteral("tr-") + uuid, std::make_shared<PointKeys::Peer>(uuid));
            QVERIFY(point.signers.value(QStringLiteral("tr-") + uuid)->introduce(point.keys.port(), point.keys.tokenFor(uuid)));
        }
        QVERIFY(PointKeys::learn(env(), exchange, point.keys.port(), point.keys.tokenFor(QString()), 2));
        QVERIFY(QTest::qWaitFor([&] { return exchange->isConnected(); }, 30000));
        QVERIFY(PointBroker::connectPeer(point.peer, point.broker));
    }

    // The data rows of a test run on either road of received rows.
    static void eachRoad()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("peer") << "peer";
        QTest::newRow("back office") << "back office";
    }

    void connectToOffice(SyncDbBackOffice &office) { PointFiles::exchangeWith(core(), office.port()); }

    // Rows by table from another writer: a peer's message, or the back
    // office's answer to one exchange.
    void deliver(const QString &road, const QJsonObject &tables)
    {
        if (road == QStringLiteral("peer")) {
            hear(tables, kFromA);
            return;
        }
        // The point's main terminal, its message proven.
        if (road == QStringLiteral("main terminal")) {
            QVERIFY(TestSupport::waitFor(m_updater->update(PointKeys::proven(kFromA.mid(3), tables), true), 30000));
            TestSupport::settlePoolWork();
            return;
        }
        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        for (auto table = tables.constBegin(); table != tables.constEnd(); ++table) {
            for (const QJsonValue &row : table.value().toArray())
                office.put(table.key(), row.toObject());
        }
        connectToOffice(office);
        QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
        core().syncDBService()->stop();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        QVERIFY(addReceipt(kReceipt));
        QVERIFY(addLine(kFirstLine, kReceipt, Dish, 20000, 1));
        m_pathA = db().databaseName();
        m_pathB = m_pathA + QStringLiteral(".b");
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

    // The terminal whose file is in use pays the whole bill as `terminal` at
    // `paidAt` and fiscalises it, as its sale writes and queues it: its
    // payment and fiscal record name it.
    void payHereAs(const QString &terminal, qint64 paidAt)
    {
        env().terminalUuid.set(terminal);
        payHere(QStringLiteral("pay-") + terminal, terminal, paidAt);
        const QString fiscal = QStringLiteral("fis-") + terminal;
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_doc_sign, "
                                    "kkt_receipt_number, kkt_total, kkt_shift_number, terminal_uuid, created_at, updated_at) "
                                    "SELECT ?, uuid, 'sell', 17, '3715928844', 5, total_amount, 2, ?, ?, ? FROM receipt "
                                    "WHERE uuid = ?"),
                     {fiscal, terminal, paidAt, paidAt, kReceipt}));
        queueRecord<ReceiptFiscal>(fiscal);
    }

    // B pays while A, not yet knowing it, adds a dish or a discount. B keeps
    // what it was paid and logs what it refused; A hears the payment, its
    // late dish leaves the receipt, and its user is told whatever was
    // refused, a dish or a discount; once they have heard each other, the
    // paid receipt is the same on both.
    void aReceiptPaidElsewhereStaysAsPaid_data()
    {
        QTest::addColumn<QString>("late");
        QTest::newRow("a dish") << "line";
        QTest::newRow("a 20 % discount") << "discount";
        QTest::newRow("a dish and a discount") << "line discount";
    }

    void aReceiptPaidElsewhereStaysAsPaid()
    {
        QFETCH(QString, late);
        lateChangeOnA(late);
        const QJsonObject fromA = message(&m_sentA);
        QVERIFY(!fromA.isEmpty());
        payOnB();
        const QJsonObject fromB = message(&m_sentB);
        const QStringList paid = paidReceipt();

        // B hears A's late change: nothing of it is written into the paid receipt; a change of it is
        // logged, and a dish is a sale of its own, in an order B makes of it and queues.
        const bool lineWasLate = late.contains(QStringLiteral("line"));
        {
            TestSupport::LogCapture log;
            hear(fromA, kFromA);
            QCOMPARE(paidReceipt(), paid);
            const QStringList kept = keptAside(log);
            QCOMPARE(kept.isEmpty(), !late.contains(QStringLiteral("discount")));
            QVERIFY2(kept.filter(kFromA).size() == kept.size(), qPrintable(kept.join('\n')));
            QCOMPARE(kept.filter(QStringLiteral("adds a line")), QStringList{});
            QCOMPARE(lateOrders(), lineWasLate ? QStringList{LateOrders::orderFor(LateOrders::receiptFor(kReceipt))} : QStringList{});
            QCOMPARE(message(&m_sentB).isEmpty(), !lineWasLate);
        }

        // A hears the payment: the receipt is B's, and A's user hears of it at once.
        useA();
        const QStringList waitingBefore = rows(QStringLiteral("SELECT uuid FROM sync WHERE is_sync = 0 ORDER BY rowid"));
        QVERIFY(!waitingBefore.isEmpty());
        QSignalSpy told(m_updater.get(), &MqttEntitiesUpdater::told);
        hear(fromB, kFromB);
        QCOMPARE(paidReceipt(), paid);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first().toString(), QStringLiteral("Заказ №41 оплачен на другом терминале: изменения, сделанные здесь после оплаты, не приняты"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE deleted_at IS NOT NULL")).toInt(), 0);
        QCOMPARE(lateOrders(), lineWasLate ? QStringList{LateOrders::orderFor(LateOrders::receiptFor(kReceipt))} : QStringList{});

        // A's own changes of the paid receipt still wait: they were never
        // sent. Queued after them, newer, the receipt as paid and the dish's own order.
        const QStringList waitingAfter = rows(QStringLiteral("SELECT uuid FROM sync WHERE is_sync = 0 ORDER BY rowid"));
        QCOMPARE(waitingAfter.mid(0, waitingBefore.size()), waitingBefore);
        QStringList waiting =
            rows(QStringLiteral("SELECT name FROM sync WHERE is_sync = 0 ORDER BY rowid")).mid(waitingBefore.size());
        waiting.sort();
        // With the dish: its own order, its receipt and the dish (again where the order's figures
        // are spread anew).
        if (lineWasLate)
            waiting.removeDuplicates();
        const QStringList expectedWaiting = lineWasLate ? QStringList{"order", "receipt", "receipt_item"}
                                                        : QStringList{"receipt", "receipt_item"};
        QCOMPARE(waiting, expectedWaiting);
        const QJsonObject waitingRows = message(&m_sentA);
        for (const QJsonValue &line : waitingRows.value(QStringLiteral("receipt_item")).toArray()) {
            if (line[QStringLiteral("deleted_at")].toInteger() == 0)
                QCOMPARE(line[QStringLiteral("discount_receipt")].toInt(), 0);
        }
        QCOMPARE(waitingRows.value(QStringLiteral("receipt")).toArray().first()[QStringLiteral("discount_base_percent")].toInt(), 0);

        // What A sends back changes nothing at B; A stays as it is too.
        const QJsonObject againFromA = waitingRows;
        useB();
        hear(againFromA, kFromA);
        QCOMPARE(paidReceipt(), paid);
        QCOMPARE(message(&m_sentB), QJsonObject());
        takingsMatchPayments();
        useA();
        QCOMPARE(paidReceipt(), paid);
        takingsMatchPayments();
    }

    // The same over the back-office exchange alone: B pays and exchanges, A
    // adds a dish meanwhile and exchanges. A's answer brings the paid receipt:
    // the dish leaves it for an order of its own, A's user is told, and the
    // next exchanges leave the paid receipt and the dish's order the same on
    // both terminals and at the back office.
    void aReceiptPaidElsewhereOverTheBackOffice()
    {
        lateChangeOnA(QStringLiteral("line"));
        const QString tea = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ?"), {kFirstLine}).toString();
        payOnB();
        const QStringList paid = paidReceipt();

        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        connectToOffice(office);
        HttpSyncDBService *exchange = core().syncDBService();
        QSignalSpy told(exchange, &HttpSyncDBService::push);
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        useA();
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told.first().at(1).toString(), QStringLiteral("Заказ №41 оплачен на другом терминале: изменения, сделанные здесь после оплаты, не приняты"));
        QCOMPARE(paidReceipt(), paid);
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        useB();
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        QCOMPARE(paidReceipt(), paid);
        useA();
        QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
        QCOMPARE(paidReceipt(), paid);
        takingsMatchPayments();
        const QStringList lateOrder{LateOrders::orderFor(LateOrders::receiptFor(kReceipt))};
        QCOMPARE(lateOrders(), lateOrder);
        useB();
        takingsMatchPayments();
        QCOMPARE(lateOrders(), lateOrder);
        exchange->stop();

        // The late tea never became a line of the paid receipt there: it is a sale of its own.
        const QJsonObject lateTea = office.row(QStringLiteral("receipt_item"), tea);
        QCOMPARE(lateTea.value(QStringLiteral("receipt_uuid")).toString(), LateOrders::receiptFor(kReceipt));
        QCOMPARE(lateTea.value(QStringLiteral("deleted_at")).toInteger(), 0);
        const QJsonObject receipt = office.row(QStringLiteral("receipt"), kReceipt);
        QCOMPARE(receipt.value(QStringLiteral("is_paid")).toBool(), true);
        QCOMPARE(receipt.value(QStringLiteral("total_amount")).toInt(), 20000);
        QCOMPARE(office.row(QStringLiteral("receipt_item"), kFirstLine).value(QStringLiteral("total")).toInt(), 20000);
        QCOMPARE(office.row(QStringLiteral("receipt_payment"), kPayment).value(QStringLiteral("amount")).toInt(), 20000);
    }

    // B pays the order and closes it while A, not yet knowing it, adds a dish:
    // a new receipt of another legal entity, or a line of the receipt B paid,
    // maybe with a discount. A is then gone for good. Whichever road brings
    // A's sale to B, it becomes an open order of its own on B: a number of
    // the shift, the table and the line kept, what went to the kitchen too;
    // its lasting notice names the dish and the sum, the shift's close names
    // it, and the cashier pays it or removes it with a cause, after which the
    // day closes. The paid order stays as paid. Should A come back, it makes
    // the same order of the same sale, not a second one.
    void aSaleAddedAfterThePaymentBecomesAnOrderOfItsOwn_data()
    {
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("discount");
        QTest::addColumn<bool>("paid");
        for (const char *road : {"peer", "back office"}) {
            QTest::addRow("a receipt, %s, paid", road) << "receipt" << road << false << true;
            QTest::addRow("a receipt with a discount, %s, removed", road) << "receipt" << road << true << false;
        }
        QTest::addRow("a line, peer, paid") << "line" << "peer" << false << true;
        QTest::addRow("a line, peer, removed") << "line" << "peer" << false << false;
    }

    void aSaleAddedAfterThePaymentBecomesAnOrderOfItsOwn()
    {
        QFETCH(QString, added);
        QFETCH(QString, road);
        QFETCH(bool, discount);
        QFETCH(bool, paid);
        // The guests' table, which their new order keeps.
        for (const QString &path : {m_pathB, m_pathA}) {
            use(path);
            QVERIFY(exec(QStringLiteral("UPDATE `order` SET table_id = 3 WHERE uuid = ?"), {kOrder}));
        }
        const int dish = added == QStringLiteral("receipt") ? int(OtherEntityDish) : int(SideDish);
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", dish}, {"qty", 1}})).value(0),
                 QStringLiteral("false"));
        const QString line = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ?"), {kFirstLine}).toString();
        // The kitchen has it.
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET in_work = 1 WHERE uuid = ?"), {line}));
        queueRecord<ReceiptItem>(line);
        if (discount)
            QCOMPARE(answerTexts(dispatch(QStringLiteral("change_free_discount_receipt"), {{"type", "percent"}, {"value", 5}})),
                     QStringList{});
        const QString newReceipt = added == QStringLiteral("receipt")
            ? scalar(QStringLiteral("SELECT uuid FROM receipt WHERE uuid <> ?"), {kReceipt}).toString()
            : LateOrders::receiptFor(kReceipt);
        const QString lateOrder = LateOrders::orderFor(newReceipt);
        const int due = scalar(QStringLiteral("SELECT total FROM receipt_item WHERE uuid = ?"), {line}).toInt();
        const QJsonObject fromA = message(&m_sentA);
        payOnB();
        const QStringList paidHere = paidReceipt();

        // A is gone for good once its sale left it.
        if (road == QStringLiteral("peer")) {
            hear(fromA, kFromA);
        } else {
            SyncDbBackOffice office;
            QVERIFY(office.port() != 0);
            connectToOffice(office);
            useA();
            QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
            useB();
            QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
            QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
            core().syncDBService()->stop();
            TestSupport::settlePoolWork();
        }
        const auto lateOrderHeld = [&] {
            return rows(QStringLiteral("SELECT o.uuid, o.number, o.table_id, ifnull(o.is_paid, 0), r.uuid, i.uuid, i.in_work "
                                       "FROM `order` o JOIN receipt r ON r.order_uuid = o.uuid AND r.deleted_at IS NULL "
                                       "JOIN receipt_item i ON i.receipt_uuid = r.uuid AND i.deleted_at IS NULL "
                                       "WHERE o.uuid <> '%1' AND o.deleted_at IS NULL")
                            .arg(kOrder));
        };
        const QStringList held{QStringList{lateOrder, QStringLiteral("42"), QStringLiteral("3"), QStringLiteral("0"),
                                           newReceipt, line, QStringLiteral("1")}
                                   .join(QLatin1Char('|'))};
        QCOMPARE(lateOrderHeld(), held);
        // Its waiter: who added the dish.
        const int waiter = scalar(QStringLiteral("SELECT created_by FROM receipt_item WHERE uuid = ?"), {line}).toInt();
        QVERIFY(waiter != 0);
        QCOMPARE(scalar(QStringLiteral("SELECT created_by FROM `order` WHERE uuid = ?"), {lateOrder}).toInt(), waiter);
        QCOMPARE(paidReceipt(), paidHere);
        QCOMPARE(scalar(QStringLiteral("SELECT ifnull(is_paid, 0) || ifnull(is_closed, 0) FROM `order` WHERE uuid = ?"), {kOrder})
                     .toString(),
                 QStringLiteral("11"));
        takingsMatchPayments();

        // Told by a notice that stays while the order is open, and named by the close.
        const QList<LateOrders::Notice> notices = LateOrders::open(kShift);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(LateOrders::text(notices.first()),
                 QStringLiteral("Заказ №42: Блюдо %1 ×1 на %2 ₽. Добавлено к заказу №41 после его оплаты. "
                                "Оплатите заказ или удалите его с причиной")
                     .arg(dish)
                     .arg(MoneyFormatter().formatMoney(due)));
        BusinessAccessService *business = core().services().businessAccessService;
        const AccessResult refused = business->can(BusinessAccessService::CloseShift, {});
        QCOMPARE(refused.allowed, false);
        QCOMPARE(refused.message, QStringLiteral("Не оплачены чеки в заказах: 42"));

        // Should A come back and hear B, it holds the same order of its sale.
        if (road == QStringLiteral("peer")) {
            const QJsonObject fromB = message(&m_sentB);
            useA();
            hear(fromB, kFromB);
            QCOMPARE(lateOrderHeld().size(), 1);
            QCOMPARE(lateOrderHeld().first().section(QLatin1Char('|'), 0, 0), lateOrder);
            QCOMPARE(lateOrderHeld().first().section(QLatin1Char('|'), 4), held.first().section(QLatin1Char('|'), 4));
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order`")).toInt(), 2);
            useB();
        }

        QCOMPARE(answerTexts(dispatch(QStringLiteral("select_order"), {{"uuid", lateOrder}})), QStringList{});
        if (paid) {
            const QJsonObject cash{{"typeId", 1}, {"type", "cash"}, {"enableFiskal", false}, {"value", due}};
            QCOMPARE(answerTexts(dispatch(QStringLiteral("create_payment_flow"),
                                          {{"payment", QJsonArray{cash}}, {"receiptUuid", QString()}, {"bonusCount", 0},
                                           {"change", 0}, {"type", true}, {"phone", QString()}, {"email", QString()}})),
                     QStringList{});
            QCOMPARE(scalar(QStringLiteral("SELECT ifnull(is_paid, 0) FROM `order` WHERE uuid = ?"), {lateOrder}).toInt(), 1);
        } else {
            QCOMPARE(answerTexts(dispatch(QStringLiteral("clear_order"), {{"uuid", lateOrder}, {"cause", "Гость ушёл"}})),
                     QStringList{});
            QCOMPARE(answerTexts(dispatch(QStringLiteral("remove_order"), {{"uuid", lateOrder}})), QStringList{});
            QCOMPARE(scalar(QStringLiteral("SELECT deleted_reason FROM receipt_item WHERE uuid = ?"), {line}).toString(),
                     QStringLiteral("Гость ушёл"));
            QVERIFY(scalar(QStringLiteral("SELECT ifnull(deleted_at, 0) FROM `order` WHERE uuid = ?"), {lateOrder}).toLongLong() > 0);
        }
        QCOMPARE(LateOrders::open(kShift).size(), 0);
        const AccessResult allowed = business->can(BusinessAccessService::CloseShift, {});
        QVERIFY2(allowed.allowed, qPrintable(allowed.message));
    }

    // A adds three coffees to the order B pays, each not knowing of the other; both make the
    // same open order of the coffees, whichever of them splits first and in whatever order their
    // messages cross. Neither removes it for what the other said: it stays open on both until a
    // cashier pays or removes it.
    void aLateOrderStaysWhateverThePeersSay_data()
    {
        QTest::addColumn<bool>("adderSplitsFirst");
        QTest::addColumn<bool>("paymentHeard"); // by the adder, before the payer's split
        QTest::newRow("the adder hears the payment first") << true << true;
        QTest::newRow("the payer hears the coffees first") << false << true;
        QTest::newRow("the adder hears the split alone") << false << false;
    }

    void aLateOrderStaysWhateverThePeersSay()
    {
        QFETCH(bool, adderSplitsFirst);
        QFETCH(bool, paymentHeard);
        useA();
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 3}})).value(0),
                 QStringLiteral("false"));
        const QString coffees = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ?"), {kFirstLine}).toString();
        const QJsonObject fromA = message(&m_sentA);
        payOnB();
        const QJsonObject payment = message(&m_sentB);
        const QString lateOrder = LateOrders::orderFor(LateOrders::receiptFor(kReceipt));
        if (adderSplitsFirst) {
            useA();
            hear(payment, kFromB);
            QCOMPARE(lateOrders(), QStringList{lateOrder});
            useB();
            hear(fromA, kFromA);
        } else {
            useB();
            hear(fromA, kFromA);
            QCOMPARE(lateOrders(), QStringList{lateOrder});
            useA();
            if (paymentHeard)
                hear(payment, kFromB);
        }
        // What each said of it since, heard by the other, until neither has more to say.
        hearEachOther(4);
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            QCOMPARE(lateOrders(), QStringList{lateOrder});
            QCOMPARE(scalar(QStringLiteral("SELECT receipt_uuid FROM receipt_item WHERE uuid = ? AND deleted_at IS NULL"), {coffees})
                         .toString(),
                     LateOrders::receiptFor(kReceipt));
            QCOMPARE(LateOrders::open(kShift).size(), 1);
        }
    }

    // A adds three coffees to the order and reaches the back office with them; B, cut off from A,
    // pays the bill it knew there, then hears the coffees on the broker and makes them an open
    // order of their own, which reaches the back office and A. Nobody removes that order: the
    // back office keeps the coffees until a terminal moves them, and A takes B's move. It stays
    // open on both terminals and at the back office until a cashier pays or removes it.
    void aLateOrderOfAPeerStaysOpenEverywhere_data()
    {
        QTest::addColumn<bool>("changedSince"); // A changes the coffees after B's split, before it hears B
        QTest::newRow("as A sent them") << false;
        QTest::newRow("changed on A since") << true;
    }

    void aLateOrderOfAPeerStaysOpenEverywhere()
    {
        QFETCH(bool, changedSince);
        if (!TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        const auto terminalOf = [this](const QString &path) {
            use(path);
            env().terminalUuid.set(path == m_pathA ? QStringLiteral("aaaa") : QStringLiteral("bbbb"));
        };
        // The back office that carries both terminals' keys, which their signers bound.
        OnTheBroker point;
        terminalOf(m_pathA);
        joinBroker(point);
        if (QTest::currentTestFailed())
            return;
        SyncDbBackOffice &office = point.keys;
        const auto exchangeAs = [&](const QString &path) {
            terminalOf(path);
            connectToOffice(office);
            core().api()->setAccessToken(office.tokenFor(env().terminalUuid.value()));
            QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
            TestSupport::settlePoolWork();
            core().syncDBService()->stop();
        };
        const QString lateReceipt = LateOrders::receiptFor(kReceipt);
        const QString lateOrder = LateOrders::orderFor(lateReceipt);

        terminalOf(m_pathA);
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 3}})).value(0),
                 QStringLiteral("false"));
        const QString coffees = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ?"), {kFirstLine}).toString();
        const QJsonObject fromA = message(&m_sentA);
        exchangeAs(m_pathA);
        if (QTest::currentTestFailed())
            return;
        terminalOf(m_pathB);
        payHere(kPayment, QStringLiteral("bbbb"), QDateTime::currentSecsSinceEpoch());
        exchangeAs(m_pathB);

        const auto heardOnTheBroker = [&](const QString &path, const QJsonObject &content, const QString &from,
                                          const std::function<bool()> &done) {
            terminalOf(path);
            const QJsonObject said{{"from", from}, {"content", content}};
            return PointBroker::publishUntil(point.peer, point.signers.value(from)->seal(said), done);
        };
        QVERIFY(heardOnTheBroker(m_pathB, fromA, kFromA, [&] { return lateOrders() == QStringList{lateOrder}; }));
        TestSupport::settlePoolWork();
        exchangeAs(m_pathB);
        terminalOf(m_pathB);
        const QJsonObject fromB = message(&m_sentB);
        if (changedSince) {
            terminalOf(m_pathA);
            commentLater(coffees, QStringLiteral("без сахара"));
        }
        QVERIFY(heardOnTheBroker(m_pathA, fromB, kFromB, [&] {
            return scalar(QStringLiteral("SELECT receipt_uuid FROM receipt_item WHERE uuid = ?"), {coffees}).toString()
                == lateReceipt;
        }));
        TestSupport::settlePoolWork();
        core().mqttSyncDBService()->stop();
        TestSupport::settlePoolWork();
        // Both settle with the back office, and hear each other's last word.
        for (const QString &path : {m_pathA, m_pathB, m_pathA, m_pathB}) {
            exchangeAs(path);
            if (QTest::currentTestFailed())
                return;
        }
        hearEachOther(2);

        const int due = 3 * scalar(QStringLiteral("SELECT price FROM menu WHERE id = ?"), {int(SideDish)}).toInt();
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            QCOMPARE(lateOrders(), QStringList{lateOrder});
            QCOMPARE(scalar(QStringLiteral("SELECT receipt_uuid FROM receipt_item WHERE uuid = ? AND deleted_at IS NULL"), {coffees})
                         .toString(),
                     lateReceipt);
            const QList<LateOrders::Notice> notices = LateOrders::open(kShift);
            QCOMPARE(notices.size(), 1);
            QCOMPARE(notices.first().due, qint64(due));
        }
        const QJsonObject atTheOffice = office.row(QStringLiteral("order"), lateOrder);
        QCOMPARE(atTheOffice.value(QStringLiteral("deleted_at")).toInteger(), 0);
        QCOMPARE(atTheOffice.value(QStringLiteral("is_paid")).toInteger(), 0);
        const QJsonObject coffeesThere = office.row(QStringLiteral("receipt_item"), coffees);
        QCOMPARE(coffeesThere.value(QStringLiteral("receipt_uuid")).toString(), lateReceipt);
        QCOMPARE(coffeesThere.value(QStringLiteral("deleted_at")).toInteger(), 0);
        QCOMPARE(office.row(QStringLiteral("receipt"), lateReceipt).value(QStringLiteral("order_uuid")).toString(), lateOrder);
    }

    // B made A's late coffees an order of their own; A hears that order and its receipt, but not
    // the coffees in it (kept out here, or yet to come). A removes nothing of it: the order stays
    // open, here as on B, for a cashier to pay or remove, and no removal of it leaves A.
    void aLateOrderWhoseLinesAreNotHereStays()
    {
        payOnB();
        const QJsonObject payment = message(&m_sentB);
        useA();
        hear(payment, kFromB);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QString lateReceipt = LateOrders::receiptFor(kReceipt);
        const QString lateOrder = LateOrders::orderFor(lateReceipt);
        const QJsonObject split{
            {"order", QJsonArray{QJsonObject{{"uuid", lateOrder}, {"shift_uuid", kShift}, {"number", 42}, {"is_paid", 0},
                                             {"is_closed", 0}, {"status", "created"}, {"source", "local"},
                                             {"created_at", now}, {"updated_at", now}}}},
            {"receipt", QJsonArray{QJsonObject{{"uuid", lateReceipt}, {"order_uuid", lateOrder}, {"shift_uuid", kShift},
                                               {"type", "full"}, {"is_paid", 0}, {"total_amount", 54000},
                                               {"created_at", now}, {"updated_at", now}}}}};
        const qlonglong queuedBefore = scalar(QStringLiteral("SELECT ifnull(max(id), 0) FROM sync")).toLongLong();
        hear(split, kFromB);
        // Any later message runs the same steps again.
        hear(QJsonObject{{"order", QJsonArray{QJsonObject{{"uuid", kOrder}, {"is_paid", 1}, {"is_closed", 1},
                                                          {"updated_at", now}}}}},
             kFromB);
        QCOMPARE(rows(QStringLiteral("SELECT ifnull(deleted_at, 0) FROM `order` WHERE uuid = '%1'").arg(lateOrder)),
                 QStringList{QStringLiteral("0")});
        QCOMPARE(rows(QStringLiteral("SELECT ifnull(deleted_at, 0) || '|' || order_uuid FROM receipt WHERE uuid = '%1'")
                          .arg(lateReceipt)),
                 QStringList{QStringLiteral("0|") + lateOrder});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE id > ? AND entity_uuid IN (?, ?) "
                                       "AND ifnull(json_extract(body, '$.deleted_at'), 0) <> 0"),
                        {queuedBefore, lateOrder, lateReceipt})
                     .toInt(),
                 0);
    }

    // A point database that already holds a sale stored in an order after its
    // payment, as the days before the split left one: the close makes it an
    // order of its own and names that order, which the cashier can pay. Taken
    // back by the order that paid it (the receipt, or its line into the paid
    // receipt), the sale leaves that order empty, and it goes.
    void aStoredLateReceiptIsNamedByTheClose_data()
    {
        QTest::addColumn<bool>("lineOnly");
        QTest::newRow("the receipt taken back") << false;
        QTest::newRow("its line taken back") << true;
    }

    void aStoredLateReceiptIsNamedByTheClose()
    {
        QFETCH(bool, lineOnly);
        payOnB();
        // A line added to the paid receipt leaves it for a receipt derived from it.
        const QString late = lineOnly ? LateOrders::receiptFor(kReceipt) : TestSupport::fixtureUuid('r', 2);
        QVERIFY(addReceipt(late));
        QVERIFY(addLine(TestSupport::fixtureUuid('l', 2), late, SideDish, 10000, 1));
        // Queued there as the terminal that moved it there queues it.
        queueRecord<ReceiptItem>(TestSupport::fixtureUuid('l', 2));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("close_shift"),
                                      {{"is_fiscal", false}, {"close_date", QDateTime::currentSecsSinceEpoch()}})),
                 (QStringList{QStringLiteral("Невозможно закрыть смену"), QStringLiteral("Не оплачены чеки в заказах: 42")}));
        QCOMPARE(lateOrders(), QStringList{LateOrders::orderFor(late)});
        QCOMPARE(scalar(QStringLiteral("SELECT ifnull(is_paid, 0) || ifnull(is_closed, 0) FROM `order` WHERE uuid = ?"), {kOrder})
                     .toString(),
                 QStringLiteral("11"));

        // A payment that crossed the split takes the receipt back, paid, into the order it paid, or
        // the payer's rows bring its line back into the receipt they paid: the order made of it holds
        // nothing and goes, and nothing holds the close.
        if (lineOnly)
            QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET receipt_uuid = ? WHERE uuid = ?"),
                         {kReceipt, TestSupport::fixtureUuid('l', 2)}));
        else
            QVERIFY(exec(QStringLiteral("UPDATE receipt SET order_uuid = ?, is_paid = 1 WHERE uuid = ?"), {kOrder, late}));
        const QStringList closed = answerTexts(
            dispatch(QStringLiteral("close_shift"), {{"is_fiscal", false}, {"close_date", QDateTime::currentSecsSinceEpoch()}}));
        // Past the close's check (the test's user is no cashier of the point).
        QCOMPARE(closed.value(0), QStringLiteral("Пользователь не найден"));
        QVERIFY(core().services().businessAccessService->can(BusinessAccessService::CloseShift, {}).allowed);
        QVERIFY(scalar(QStringLiteral("SELECT ifnull(deleted_at, 0) FROM `order` WHERE uuid = ?"), {LateOrders::orderFor(late)})
                    .toLongLong()
                > 0);

        // Unpaid in the paid order once more (that payment's version gave way): the order made of it
        // comes back, and the close names it again.
        if (!lineOnly) {
            QVERIFY(exec(QStringLiteral("UPDATE receipt SET is_paid = 0 WHERE uuid = ?"), {late}));
            QCOMPARE(answerTexts(dispatch(QStringLiteral("close_shift"),
                                          {{"is_fiscal", false}, {"close_date", QDateTime::currentSecsSinceEpoch()}})),
                     (QStringList{QStringLiteral("Невозможно закрыть смену"), QStringLiteral("Не оплачены чеки в заказах: 42")}));
            QCOMPARE(scalar(QStringLiteral("SELECT deleted_at IS NULL FROM `order` WHERE uuid = ?"), {LateOrders::orderFor(late)})
                         .toInt(),
                     1);
            QCOMPARE(lateOrders(), QStringList{LateOrders::orderFor(late)});
        }
    }

    // Over the back office alone, in the orders of arrival that left a paid
    // receipt unpayable: B's line reaches it, then A's dish and B's payment
    // in either order (B, cut off, never heard of the dish; its lines left
    // before, and A's answers no longer carry them). The back office removes
    // nothing nobody sent: the dish stays there as A sent it, or is refused
    // after the payment; A hears the payer's version whole, its dish leaves
    // for a sale of its own, the order closes, and its user is told once of a
    // refused dish; the paid receipt is then one to the kopeck on both
    // terminals and at the back office.
    void aLateLineReachingTheBackOfficeLeavesIt_data()
    {
        QTest::addColumn<bool>("dishFirst");
        QTest::addColumn<QString>("firstLineBy"); // the terminal that sent the receipt's first line there
        QTest::newRow("the dish reaches it first") << true << QString(kFromB);
        QTest::newRow("the payment reaches it first") << false << QString(kFromB);
        QTest::newRow("the payment reaches it first, each line A's") << false << QString(kFromA);
    }

    void aLateLineReachingTheBackOfficeLeavesIt()
    {
        QFETCH(bool, dishFirst);
        QFETCH(QString, firstLineBy);
        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        HttpSyncDBService *exchange = core().syncDBService();
        // Each exchange a minute after the last by the back office's clock: an answer carries
        // what changed since the terminal's last exchange, less the overlap of one interval (30 s).
        qint64 minutes = 0;
        const auto exchangeAs = [&](const QString &terminal) {
            office.setClockOffset(60 * minutes++);
            terminal == kFromA ? useA() : useB();
            env().terminalUuid.set(terminal);
            connectToOffice(office);
            SyncConfig config = env().syncConfig.value();
            config.http_sync_ms = 30000;
            env().syncConfig.set(config);
            core().api()->setAccessToken(office.tokenFor(terminal));
            QVERIFY(TestSupport::waitFor(exchange->update(), 30000));
            TestSupport::settlePoolWork();
        };
        firstLineBy == kFromA ? useA() : useB();
        queueRecord<Receipt>(kReceipt);
        queueRecord<ReceiptItem>(kFirstLine);
        exchangeAs(firstLineBy);
        exchangeAs(kFromB);
        exchangeAs(kFromA);
        exchangeAs(kFromA);
        lateChangeOnA(QStringLiteral("line"));
        const QString tea = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ?"), {kFirstLine}).toString();
        if (dishFirst) {
            exchangeAs(kFromA);
            QCOMPARE(office.row(QStringLiteral("receipt_item"), tea).value(QStringLiteral("deleted_at")).toInteger(), 0);
            // Its next answer carries the dish no more.
            exchangeAs(kFromA);
        }

        useB();
        env().terminalUuid.set(kFromB);
        payHere(kPayment, kFromB, QDateTime::currentSecsSinceEpoch(), false);
        const QStringList paid = paidReceipt();
        exchangeAs(kFromB);
        // The payment leaves the dish as A sent it.
        if (dishFirst) {
            QCOMPARE(office.row(QStringLiteral("receipt_item"), tea).value(QStringLiteral("deleted_at")).toInteger(), 0);
            QCOMPARE(office.row(QStringLiteral("receipt_item"), tea).value(QStringLiteral("receipt_uuid")).toString(), kReceipt);
        }

        QSignalSpy told(exchange, &HttpSyncDBService::push);
        exchangeAs(kFromA);
        QCOMPARE(paidReceipt(), paid);
        // A dish the office refused is a change of A's overridden; one it took is A's late order, told by its notice.
        const int overridden = dishFirst ? 0 : 1;
        QCOMPARE(told.size(), overridden);
        if (overridden)
            QCOMPARE(told.first().at(1).toString(), PaidElsewhere::text(41));
        for (const QString &terminal : {kFromB, kFromA, kFromB})
            exchangeAs(terminal);
        exchange->stop();
        QCOMPARE(told.size(), overridden);
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            QCOMPARE(paidReceipt(), paid);
            takingsMatchPayments();
        }
        // Moved there by A as a sale of its own, an open order at the office too.
        const QJsonObject lateTea = office.row(QStringLiteral("receipt_item"), tea);
        QCOMPARE(lateTea.value(QStringLiteral("receipt_uuid")).toString(), LateOrders::receiptFor(kReceipt));
        QCOMPARE(lateTea.value(QStringLiteral("deleted_at")).toInteger(), 0);
        const QJsonObject lateOrder = office.row(QStringLiteral("order"), LateOrders::orderFor(LateOrders::receiptFor(kReceipt)));
        QCOMPARE(lateOrder.value(QStringLiteral("deleted_at")).toInteger(), 0);
        QCOMPARE(lateOrder.value(QStringLiteral("is_paid")).toInteger(), 0);
        QCOMPARE(heldAt([&office](const QString &table) { return office.rows(table); }),
                 (QStringList{kFirstLine + QStringLiteral("|20000|0"), QStringLiteral("1|1|20000|0|0"),
                              kPayment + QStringLiteral("|20000")}));
    }

    // A back office alone, A's dish and 20 % discount crossing B's payment
    // and fiscal record, in either order of arrival there: the back office
    // lets nothing over the receipt it holds as paid, and sends the paid
    // version back; both terminals and the back office end with the paid
    // receipt, its payment and its fiscal record, to the kopeck. The tests'
    // simpler back office judges as the demo one does, so no test passes on
    // a back office that lets a stale row unpay a receipt.
    void theBackOfficeKeepsThePaidReceipt_data()
    {
        QTest::addColumn<QString>("office");
        QTest::addColumn<bool>("paymentFirst");
        for (const char *office : {"demo", "tests'"}) {
            QTest::addRow("%s: the payment reaches it first", office) << QString::fromLatin1(office) << true;
            QTest::addRow("%s: the late change reaches it first", office) << QString::fromLatin1(office) << false;
        }
    }

    void theBackOfficeKeepsThePaidReceipt()
    {
        QFETCH(QString, office);
        QFETCH(bool, paymentFirst);
        lateChangeOnA(QStringLiteral("line discount"));
        payOnB();
        fiscaliseOnB();
        const QStringList paid = paidReceipt();
        const QStringList held = heldHere();
        QCOMPARE(held.size(), 4);
        QCOMPARE(held.at(1), QStringLiteral("1|1|20000|0|0"));

        QStringList heldThere;
        QStringList refused;
        if (office == QStringLiteral("demo")) {
            BackofficeStandin demo;
            QVERIFY(demo.listen());
            for (const bool onB : {paymentFirst, !paymentFirst, paymentFirst, !paymentFirst, paymentFirst}) {
                onB ? useB() : useA();
                exchangeWith(demo);
            }
            heldThere = heldAt(demo.store());
            for (const StandinRefusal &refusal : demo.refusals())
                refused << refusal.reason;
        } else {
            SyncDbBackOffice simple;
            QVERIFY(simple.port() != 0);
            for (const bool onB : {paymentFirst, !paymentFirst, paymentFirst, !paymentFirst, paymentFirst}) {
                onB ? useB() : useA();
                connectToOffice(simple);
                QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
                TestSupport::settlePoolWork();
                core().syncDBService()->stop();
            }
            heldThere = heldAt([&simple](const QString &table) { return simple.rows(table); });
            refused = simple.refusals();
        }
        QCOMPARE(heldThere, held);
        // A's late change of the paid receipt, coming after the payment, is refused there.
        if (paymentFirst)
            QVERIFY(!refused.isEmpty());
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            QCOMPARE(paidReceipt(), paid);
            QCOMPARE(heldHere(), held);
            takingsMatchPayments();
        }
    }

    // The bill taken on both terminals while they did not hear each other: A
    // first, with a dish B never heard of (300,00), B a second later
    // (200,00), each with its own fiscal document. Once they meet, over the
    // peer road and the back office or the back office alone in either order,
    // both terminals and the back office hold A's version (the earliest
    // payment's), both payments and both fiscal records; the shift's
    // takings, payments and fiscal totals are the same on both; each cashier
    // is told once, by order number and both sums, that a return is due.
    void aReceiptPaidOnBothTerminals_data()
    {
        QTest::addColumn<QString>("meeting");
        QTest::newRow("over the peer road, then the back office") << "peer";
        QTest::newRow("over the point's broker, then the back office") << "broker";
        QTest::newRow("the back office alone, the first payer first") << "A";
        QTest::newRow("the back office alone, the later payer first") << "B";
    }

    void aReceiptPaidOnBothTerminals()
    {
        QFETCH(QString, meeting);
        const qint64 paidAt = QDateTime::currentSecsSinceEpoch() - 30;
        lateChangeOnA(QStringLiteral("line"));
        payHereAs(QStringLiteral("aaaa"), paidAt);
        const QJsonObject fromA = message(&m_sentA);
        useB();
        payHereAs(QStringLiteral("bbbb"), paidAt + 1);
        const QJsonObject fromB = message(&m_sentB);
        const auto terminalOf = [this](const QString &path) {
            use(path);
            env().terminalUuid.set(path == m_pathA ? QStringLiteral("aaaa") : QStringLiteral("bbbb"));
        };

        QHash<QString, QStringList> told;
        if (meeting == QLatin1String("peer")) {
            QSignalSpy heard(m_updater.get(), &MqttEntitiesUpdater::told);
            terminalOf(m_pathB);
            hear(fromA, kFromA);
            for (const QList<QVariant> &signal : std::as_const(heard))
                told[m_pathB] << signal.first().toString();
            heard.clear();
            terminalOf(m_pathA);
            hear(fromB, kFromB);
            for (const QList<QVariant> &signal : std::as_const(heard))
                told[m_pathA] << signal.first().toString();
        } else if (meeting == QLatin1String("broker")) {
            if (!TestSupport::MosquittoBroker::available())
                QSKIP("mosquitto is not installed");
            OnTheBroker point;
            joinBroker(point);
            if (QTest::currentTestFailed())
                return;
            MqttSyncDBService *exchange = core().mqttSyncDBService();
            // Each hears the other's message once they are back on the broker.
            for (const auto &[path, content, from] :
                 {std::tuple{m_pathB, fromA, kFromA}, std::tuple{m_pathA, fromB, kFromB}}) {
                terminalOf(path);
                QSignalSpy pushed(exchange, &MqttSyncDBService::push);
                const QJsonObject said{{"from", from}, {"content", content}};
                // Until both payments are stored here.
                QVERIFY(PointBroker::publishUntil(point.peer, point.signers.value(from)->seal(said), [&] {
                    return scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_payment WHERE ifnull(deleted_at, 0) = 0")).toInt() == 2;
                }));
                TestSupport::settlePoolWork();
                for (const QList<QVariant> &signal : std::as_const(pushed))
                    told[path] << signal.at(1).toString();
            }
            exchange->stop();
            TestSupport::settlePoolWork();
        }
        BackofficeStandin office;
        QVERIFY(office.listen());
        const QStringList turns = meeting == QLatin1String("B") ? QStringList{m_pathB, m_pathA, m_pathB, m_pathA}
                                                               : QStringList{m_pathA, m_pathB, m_pathA, m_pathB};
        for (const QString &path : turns) {
            terminalOf(path);
            QSignalSpy pushed(core().syncDBService(), &HttpSyncDBService::push);
            exchangeWith(office);
            for (const QList<QVariant> &signal : std::as_const(pushed))
                told[path] << signal.at(1).toString();
        }

        // Told by the lasting notice, from the stored payments, not by a passing message: the
        // later payer returns its payment.
        QCOMPARE(told.value(m_pathA), QStringList());
        QCOMPARE(told.value(m_pathB), QStringList());
        for (const QString &path : {m_pathA, m_pathB}) {
            terminalOf(path);
            const QString terminal = env().terminalUuid.value();
            QFuture<QStringList> noticed = PoolWork::run(QThreadPool::globalInstance(), [terminal] {
                PaidTwiceNotices::record(terminal);
                QStringList texts;
                for (const PaidTwiceNotices::Notice &notice : PaidTwiceNotices::pending())
                    texts << PaidTwiceNotices::text(notice);
                return texts;
            });
            QVERIFY(TestSupport::waitFor(noticed, 30000));
            QCOMPARE(noticed.result(),
                     QStringList{path == m_pathA
                                     ? PaidElsewhere::paidTwiceText(41, 30000, 20000)
                                         + QStringLiteral(": оплату другого терминала, 200,00 ₽, возвращают на нём")
                                     : PaidElsewhere::paidTwiceText(41, 20000, 30000)
                                         + QStringLiteral(": верните оплату этого терминала, 200,00 ₽")});
        }
        const QStringList version = heldAt(office.store());
        QCOMPARE(version.filter(QStringLiteral("pay-")),
                 (QStringList{QStringLiteral("pay-aaaa|30000"), QStringLiteral("pay-bbbb|20000")}));
        QCOMPARE(version.filter(QStringLiteral("fis-")),
                 (QStringList{QStringLiteral("fis-aaaa|30000"), QStringLiteral("fis-bbbb|20000")}));
        QVERIFY2(version.contains(QStringLiteral("1|1|30000|0|0")), qPrintable(version.join('\n')));
        const QString figures = QStringLiteral(
            "SELECT (SELECT SUM(i.total) FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid "
            "WHERE r.is_paid = 1 AND i.deleted_at IS NULL) || '|' || "
            "(SELECT SUM(amount) FROM receipt_payment WHERE ifnull(deleted_at, 0) = 0) || '|' || "
            "(SELECT SUM(kkt_total) FROM receipt_fiscal)");
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            QCOMPARE(heldHere(), version);
            QCOMPARE(scalar(figures).toString(), QStringLiteral("30000|50000|50000"));
        }
    }

    // The bill taken on both terminals while they did not hear each other, the later payer with
    // a dish the first never heard of (300,00 against 200,00), a second later or in the same
    // second: the first payment's version stands on both, its total too. The later register's
    // larger document is no total this bill was sold at.
    void theFirstPayersSmallerBillStands_data()
    {
        QTest::addColumn<int>("later");
        QTest::newRow("a second later") << 1;
        QTest::newRow("in the same second") << 0;
    }

    void theFirstPayersSmallerBillStands()
    {
        QFETCH(int, later);
        const qint64 paidAt = QDateTime::currentSecsSinceEpoch() - 30;
        useA();
        payHereAs(QStringLiteral("aaaa"), paidAt);
        const QJsonObject fromA = message(&m_sentA);
        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 1}})).value(0),
                 QStringLiteral("false"));
        payHereAs(QStringLiteral("bbbb"), paidAt + later);
        const QJsonObject fromB = message(&m_sentB);

        // Each hears the other's sale, and then the later payer's bill once more, as its next
        // change of it carries it: the larger document is stored by then.
        useA();
        env().terminalUuid.set(QStringLiteral("aaaa"));
        hear(fromB, kFromB);
        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        hear(fromA, kFromA);
        useA();
        env().terminalUuid.set(QStringLiteral("aaaa"));
        hear(QJsonObject{{"receipt", fromB.value(QStringLiteral("receipt"))}}, kFromB);
        const QString figures = QStringLiteral(
            "SELECT (SELECT total_amount FROM receipt WHERE uuid = ?) || '|' || "
            "(SELECT SUM(total) FROM receipt_item WHERE receipt_uuid = ? AND deleted_at IS NULL) || '|' || "
            "(SELECT SUM(amount) FROM receipt_payment WHERE ifnull(deleted_at, 0) = 0)");
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            QCOMPARE(scalar(figures, {kReceipt, kReceipt}).toString(), QStringLiteral("20000|20000|50000"));
        }
    }

    // A message on the point's topic, or an answer of the back office, that
    // would unpay, change or remove what this terminal was paid: each such row
    // is kept aside and logged, the other rows of the same message are written.
    void aReceiptPaidHereIsFinal_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QJsonObject>("values");
        const QJsonObject unpaid{{"uuid", kReceipt}, {"is_paid", false}, {"is_fiscal", false}};
        const QJsonObject cheaper{{"uuid", kFirstLine}, {"receipt_uuid", kReceipt}, {"price", 1}, {"total", 1}};
        const QJsonObject otherDish{{"uuid", kFirstLine}, {"receipt_uuid", kReceipt}, {"menu_id", int(SideDish)}};
        const QJsonObject removedOrder{{"uuid", kOrder}, {"deleted_at", 1800000000}};
        const QJsonObject removedPayment{{"uuid", kPayment}, {"deleted_at", 1800000000}};
        // A live line added is a sale of its own (aSaleAddedAfterThePaymentBecomesAnOrderOfItsOwn); a removed one sells nothing.
        const QJsonObject extraLine{{"uuid", "l-extra"}, {"receipt_uuid", kReceipt}, {"menu_id", int(SideDish)},
                                    {"menu_price", 10000}, {"price", 10000}, {"total", 10000}, {"quantity", 1},
                                    {"deleted_at", 1800000000}};
        for (const char *road : {"peer", "back office"}) {
            const QString r = QString::fromLatin1(road);
            QTest::addRow("%s: unpaid, unfiscalised", road) << r << "receipt" << unpaid;
            QTest::addRow("%s: a paid line at 0,01", road) << r << "receipt_item" << cheaper;
            QTest::addRow("%s: a paid line's dish changed", road) << r << "receipt_item" << otherDish;
            QTest::addRow("%s: the paid order removed", road) << r << "order" << removedOrder;
            QTest::addRow("%s: the payment removed", road) << r << "receipt_payment" << removedPayment;
            QTest::addRow("%s: a removed line added", road) << r << "receipt_item" << extraLine;
        }
    }

    void aReceiptPaidHereIsFinal()
    {
        QFETCH(QString, road);
        QFETCH(QString, table);
        QFETCH(QJsonObject, values);
        payOnB();
        const QStringList paid = paidReceipt();
        // A row of another order in the same message is written.
        const QString otherOrder = TestSupport::fixtureUuid('o', 2);
        const QJsonObject other{{"uuid", otherOrder}, {"shift_uuid", kShift}, {"number", 42}};
        QJsonObject row = values;
        row.insert(QStringLiteral("updated_at"), QDateTime::currentSecsSinceEpoch() + 60);

        TestSupport::LogCapture log;
        if (road == QStringLiteral("peer")) {
            QSignalSpy passedOn(m_updater.get(), &MqttEntitiesUpdater::needHttpSync);
            QJsonObject content{{table, QJsonArray{row}}};
            if (table != QStringLiteral("order"))
                content.insert(QStringLiteral("order"), QJsonArray{other});
            else
                content.insert(QStringLiteral("order"), QJsonArray{row, other});
            hear(content, kFromA);
            // Only the written order goes on to the back office.
            QTRY_VERIFY(!passedOn.isEmpty());
            const QJsonArray orders = passedOn.first().first().toJsonObject().value(QStringLiteral("order")).toArray();
            QCOMPARE(orders.size(), 1);
            QCOMPARE(orders.first()[QStringLiteral("uuid")].toString(), otherOrder);
            for (const QList<QVariant> &signal : std::as_const(passedOn))
                QVERIFY(!signal.first().toJsonObject().value(QStringLiteral("receipt_item")).toArray().contains(row));
        } else {
            // What B sold reached the back office before.
            QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
            SyncDbBackOffice office;
            QVERIFY(office.port() != 0);
            office.put(table, row);
            office.put(QStringLiteral("order"), other);
            connectToOffice(office);
            QSignalSpy finished(core().syncDBService(), &HttpSyncDBService::syncFinished);
            QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
            QCOMPARE(finished.size(), 1);
            core().syncDBService()->stop();
        }
        QCOMPARE(paidReceipt(), paid);
        QCOMPARE(scalar(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {otherOrder}).toInt(), 42);
        const QStringList kept = keptAside(log);
        QVERIFY2(kept.size() == 1, qPrintable(kept.join('\n')));
        QVERIFY(kept.first().contains(QStringLiteral("table %1").arg(table)));
        QVERIFY(kept.first().contains(values.value(QStringLiteral("uuid")).toString()));
        // A peer is named as its seal proved it; the back office is the one this terminal reached.
        QVERIFY2(kept.first().contains(road == QStringLiteral("peer") ? QStringLiteral("from peer %1").arg(kFromA)
                                                                      : QStringLiteral("from the back office")),
                 qPrintable(kept.first()));
    }

    // The other terminal, B, paid the receipt and fiscalised it; this terminal heard it. A row
    // from B itself (its payer), or from the back office, that unpays, cheapens or removes it
    // changes nothing of what was sold, whether B's payment names its terminal or comes from
    // before payments named one with its queue rows trimmed.
    void aFiscalisedReceiptIsFinalWhoeverSendsIt_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("payer");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QJsonObject>("values");
        const QJsonObject unpaid{{"uuid", kReceipt}, {"is_paid", false}, {"is_fiscal", false}};
        const QJsonObject cheaper{{"uuid", kReceipt}, {"total_amount", 1}};
        const QJsonObject removed{{"uuid", kReceipt}, {"deleted_at", 1800000000}};
        const QJsonObject cheaperLine{{"uuid", kFirstLine}, {"receipt_uuid", kReceipt}, {"price", 1}, {"total", 1}};
        const QJsonObject removedLine{{"uuid", kFirstLine}, {"deleted_at", 1800000000}};
        const QJsonObject smallerPayment{{"uuid", kPayment}, {"amount", 1}};
        const QJsonObject removedPayment{{"uuid", kPayment}, {"deleted_at", 1800000000}};
        const QJsonObject extraLine{{"uuid", "l-extra"}, {"receipt_uuid", kReceipt}, {"menu_id", int(SideDish)},
                                    {"menu_price", 1}, {"price", 1}, {"total", 1}, {"quantity", 1}};
        const QList<std::tuple<const char *, const char *, QJsonObject>> changes{
            {"unpaid", "receipt", unpaid},
            {"its total at 0,01", "receipt", cheaper},
            {"removed", "receipt", removed},
            {"a line at 0,01", "receipt_item", cheaperLine},
            {"a line removed", "receipt_item", removedLine},
            {"a line added", "receipt_item", extraLine},
            {"its payment at 0,01", "receipt_payment", smallerPayment},
            {"its payment removed", "receipt_payment", removedPayment},
        };
        for (const auto &[name, table, values] : changes) {
            QTest::addRow("payer naming itself: %s", name) << "payer" << "bbbb" << table << values;
            QTest::addRow("payer unnamed, queue trimmed: %s", name) << "payer" << "" << table << values;
            QTest::addRow("back office: %s", name) << "back office" << "bbbb" << table << values;
        }
    }

    void aFiscalisedReceiptIsFinalWhoeverSendsIt()
    {
        QFETCH(QString, road);
        QFETCH(QString, payer);
        QFETCH(QString, table);
        QFETCH(QJsonObject, values);
        const qint64 paidAt = QDateTime::currentSecsSinceEpoch() - 60;
        payHere(kPayment, payer, paidAt);
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_total, "
                                    "terminal_uuid, created_at, updated_at) VALUES (?, ?, 'sell', 17, 20000, nullif(?, ''), ?, ?)"),
                     {kFiscal, kReceipt, payer, paidAt, paidAt}));
        // What the payer queued is its own, heard here: this terminal's queue holds none of it.
        QVERIFY(exec(QStringLiteral("DELETE FROM sync")));
        env().terminalUuid.set(QStringLiteral("cccc"));
        const QStringList paid = paidReceipt();
        QJsonObject row = values;
        row.insert(QStringLiteral("updated_at"), QDateTime::currentSecsSinceEpoch() + 60);
        TestSupport::LogCapture log;
        if (road == QStringLiteral("payer"))
            hear({{table, QJsonArray{row}}}, kFromB);
        else
            deliver(road, {{table, QJsonArray{row}}});
        QCOMPARE(paidReceipt(), paid);
        const QStringList kept = keptAside(log);
        QVERIFY2(kept.size() == 1, qPrintable(kept.join('\n')));
        QVERIFY2(kept.first().contains(QStringLiteral("fiscalised receipt")), qPrintable(kept.first()));
    }

    // A receipt another terminal fiscalised, heard before its lines (the payer moved lines added
    // after a payment into it): its lines, heard later, complete what its record sold and are
    // taken, on either road; a line past what the record sold is still kept aside.
    void theLinesOfAFiscalisedReceiptHeardAfterItAreTaken_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("beyond");
        for (const char *road : {"payer", "back office"}) {
            QTest::addRow("%s: its lines", road) << road << false;
            QTest::addRow("%s: a line more than it sold", road) << road << true;
        }
    }

    void theLinesOfAFiscalisedReceiptHeardAfterItAreTaken()
    {
        QFETCH(QString, road);
        QFETCH(bool, beyond);
        const qint64 paidAt = QDateTime::currentSecsSinceEpoch() - 60;
        payHere(kPayment, QStringLiteral("bbbb"), paidAt);
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_total, "
                                    "terminal_uuid, created_at, updated_at) VALUES (?, ?, 'sell', 17, 20000, 'bbbb', ?, ?)"),
                     {kFiscal, kReceipt, paidAt, paidAt}));
        QVERIFY(exec(QStringLiteral("DELETE FROM sync")));
        env().terminalUuid.set(QStringLiteral("cccc"));
        // The line as its payer holds it, never stored here.
        QSqlQuery query(db());
        QVERIFY(query.exec(QStringLiteral("SELECT * FROM receipt_item WHERE uuid = '%1'").arg(kFirstLine)) && query.next());
        ReceiptItem line;
        line.fromRow(query);
        query.finish();
        QVERIFY(exec(QStringLiteral("DELETE FROM receipt_item")));
        QJsonObject row = line.toJson();
        if (beyond) {
            row[QStringLiteral("total")] = 20001;
            row[QStringLiteral("price")] = 20001;
        }
        TestSupport::LogCapture log;
        if (road == QStringLiteral("payer"))
            hear({{QStringLiteral("receipt_item"), QJsonArray{row}}}, kFromB);
        else
            deliver(road, {{QStringLiteral("receipt_item"), QJsonArray{row}}});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE receipt_uuid = ? AND deleted_at IS NULL"),
                        {kReceipt})
                     .toInt(),
                 beyond ? 0 : 1);
        QCOMPARE(keptAside(log).size(), beyond ? 1 : 0);
    }

    // A return document is what changes what was sold: with the sale's return recorded, stored
    // here or carried with the rows, the payer's cancel of its payment is taken.
    void aReturnDocumentChangesWhatWasSold_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("stored");
        QTest::newRow("payer, the return stored") << "payer" << true;
        QTest::newRow("back office, the return stored") << "back office" << true;
        QTest::newRow("back office, the return with the rows") << "back office" << false;
    }

    void aReturnDocumentChangesWhatWasSold()
    {
        QFETCH(QString, road);
        QFETCH(bool, stored);
        const qint64 paidAt = QDateTime::currentSecsSinceEpoch() - 60;
        payHere(kPayment, QStringLiteral("bbbb"), paidAt);
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_total, "
                                    "terminal_uuid, created_at, updated_at) VALUES (?, ?, 'sell', 17, 20000, 'bbbb', ?, ?)"),
                     {kFiscal, kReceipt, paidAt, paidAt}));
        const QJsonObject returned{{"uuid", "fis-return"}, {"receipt_uuid", kReceipt}, {"type", "sellReturn"},
                                   {"kkt_doc_number", 18}, {"kkt_total", 20000}, {"terminal_uuid", "bbbb"},
                                   {"created_at", paidAt + 30}, {"updated_at", paidAt + 30}};
        if (stored) {
            QVERIFY(exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_total, "
                                        "terminal_uuid, created_at, updated_at) VALUES ('fis-return', ?, 'sellReturn', "
                                        "18, 20000, 'bbbb', ?, ?)"),
                         {kReceipt, paidAt + 30, paidAt + 30}));
        }
        QVERIFY(exec(QStringLiteral("DELETE FROM sync")));
        env().terminalUuid.set(QStringLiteral("cccc"));
        const qint64 at = QDateTime::currentSecsSinceEpoch() + 60;
        QJsonObject tables{{"receipt_payment", QJsonArray{QJsonObject{{"uuid", kPayment}, {"updated_at", at},
                                                                      {"deleted_at", at}}}}};
        if (!stored)
            tables.insert(QStringLiteral("receipt_fiscal"), QJsonArray{returned});
        if (road == QStringLiteral("payer"))
            hear(tables, kFromB);
        else
            deliver(road, tables);
        QCOMPARE(scalar(QStringLiteral("SELECT ifnull(deleted_at, 0) FROM receipt_payment WHERE uuid = ?"), {kPayment})
                     .toLongLong(),
                 at);
    }

    // A keg's used volume grows by what is poured: a peer's row never lowers it, while it raises
    // it and the back office's row gives it as the back office counts.
    void aKegsUsedVolumeNeverFallsByAPeer_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<double>("sent");
        QTest::addColumn<double>("used");
        QTest::newRow("peer: to 0") << "peer" << 0.0 << 10.0;
        QTest::newRow("peer: to 9,5") << "peer" << 9.5 << 10.0;
        QTest::newRow("peer: to 12") << "peer" << 12.0 << 12.0;
        QTest::newRow("back office: to 0") << "back office" << 0.0 << 0.0;
    }

    void aKegsUsedVolumeNeverFallsByAPeer()
    {
        QFETCH(QString, road);
        QFETCH(double, sent);
        QFETCH(double, used);
        const qint64 at = QDateTime::currentSecsSinceEpoch() - 100;
        QVERIFY(exec(QStringLiteral("INSERT INTO keg (uuid, menu_id, quantity, used_quantity, created_at, updated_at) "
                                    "VALUES ('keg-1', ?, 50, 10, ?, ?)"),
                     {int(Dish), at, at}));
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        const QJsonObject row{{"uuid", "keg-1"}, {"menu_id", int(Dish)}, {"quantity", 50}, {"used_quantity", sent},
                              {"created_at", at}, {"updated_at", at + 60}};
        deliver(road, {{"keg", QJsonArray{row}}});
        QCOMPARE(scalar(QStringLiteral("SELECT used_quantity FROM keg WHERE uuid = 'keg-1'")).toDouble(), used);
        QCOMPARE(scalar(QStringLiteral("SELECT quantity FROM keg WHERE uuid = 'keg-1'")).toInt(), 50);
    }

    // Figures a peer or the back office sends that are no money, no percent
    // or no quantity, or a discount above what the line costs: the row is
    // kept aside, the stored line keeps its figures, nothing raises a price.
    void figuresAreCheckedPerRow_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QJsonValue>("value");
        for (const char *road : {"peer", "back office"}) {
            const QString r = QString::fromLatin1(road);
            QTest::addRow("%s: percent -50 %%", road) << r << "discount_base_percent" << QJsonValue(-5000);
            QTest::addRow("%s: percent 100,01 %%", road) << r << "discount_base_percent" << QJsonValue(10001);
            QTest::addRow("%s: price 9.2e18", road) << r << "price" << QJsonValue(9.2e18);
            QTest::addRow("%s: a negative total", road) << r << "total" << QJsonValue(-100);
            QTest::addRow("%s: a price as text", road) << r << "price" << QJsonValue("200");
            QTest::addRow("%s: quantity 1e12", road) << r << "quantity" << QJsonValue(1e12);
            QTest::addRow("%s: a discount above the line", road) << r << "discount_amount" << QJsonValue(30000);
        }
    }

    void figuresAreCheckedPerRow()
    {
        QFETCH(QString, road);
        QFETCH(QString, column);
        QFETCH(QJsonValue, value);
        const QStringList before = rows(QStringLiteral("SELECT * FROM receipt_item ORDER BY uuid"));
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 60;
        const QJsonObject bad{{"uuid", kFirstLine}, {"receipt_uuid", kReceipt}, {column, value}, {"updated_at", later}};
        const QJsonObject good{{"uuid", "l-good"}, {"receipt_uuid", kReceipt}, {"menu_id", int(SideDish)},
                               {"menu_price", 10000}, {"price", 10000}, {"total", 10000}, {"quantity", 1},
                               {"created_at", later}, {"updated_at", later}};
        TestSupport::LogCapture log;
        if (road == QStringLiteral("peer")) {
            hear({{"receipt_item", QJsonArray{bad, good}}}, kFromA);
        } else {
            SyncDbBackOffice office;
            QVERIFY(office.port() != 0);
            office.put(QStringLiteral("receipt_item"), bad);
            office.put(QStringLiteral("receipt_item"), good);
            connectToOffice(office);
            QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
            core().syncDBService()->stop();
        }
        QCOMPARE(rows(QStringLiteral("SELECT * FROM receipt_item WHERE uuid = '%1'").arg(kFirstLine)), before);
        QCOMPARE(scalar(QStringLiteral("SELECT total FROM receipt_item WHERE uuid = 'l-good'")).toInt(), 10000);
        const QStringList kept = keptAside(log);
        QVERIFY2(kept.size() == 1 && kept.first().contains(column), qPrintable(kept.join('\n')));
    }

    // An exchange that carries only part of what this terminal queued, its
    // answer bringing back the receipt as the back office last had it, open:
    // that is this terminal's own earlier row, which its waiting payment
    // overtakes. It is kept out without being told as hostile, and the
    // receipt stays as it was paid. So it is when the payment was sent
    // already and the answer, made before it arrived, crossed it: the row is
    // older than the stored one.
    void ownEarlierRowsReadAsNoHostileRows_data()
    {
        QTest::addColumn<bool>("paymentSent");
        QTest::newRow("the payment waits here") << false;
        QTest::newRow("the payment sent, the answer crossing it") << true;
    }

    void ownEarlierRowsReadAsNoHostileRows()
    {
        QFETCH(bool, paymentSent);
        useB();
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        const qint64 before = QDateTime::currentSecsSinceEpoch() - 10;
        payOnB();
        if (paymentSent)
            QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        const QStringList paid = paidReceipt();
        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        office.answerExtraRows(QStringLiteral("receipt"),
                               {QJsonObject{{"uuid", kReceipt}, {"is_paid", false}, {"is_fiscal", false},
                                            {"total_amount", 0}, {"updated_at", before}}});
        connectToOffice(office);
        // One queued row per exchange: the receipt's payment still waits.
        SyncConfig config = env().syncConfig.value();
        config.rows_to_sent = 1;
        env().syncConfig.set(config);
        TestSupport::LogCapture log;
        QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
        core().syncDBService()->stop();
        QCOMPARE(paidReceipt(), paid);
        QCOMPARE(keptAside(log), QStringList());
    }

    // A taken-away option as the flows write it (a free one at 0, a paid one
    // at minus its price, with its share of a line discount) reaches this
    // terminal whole from either writer; a removal worth more than its price,
    // or an added option below zero, is kept aside.
    void aTakenAwayOptionIsReceivedWhole_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QJsonObject>("figures");
        QTest::addColumn<bool>("written");
        const auto line = [](int price, double quantity, int total, int discount) {
            return QJsonObject{{"price", price},   {"base_price", 5000}, {"quantity", quantity},
                               {"total", total},   {"discount_amount", discount}, {"discount_receipt_amount", 0}};
        };
        for (const char *road : {"peer", "back office"}) {
            const QString r = QString::fromLatin1(road);
            QTest::addRow("%s: a free removal", road) << r << line(0, -1, 0, 0) << true;
            QTest::addRow("%s: a paid removal, -50,00", road) << r << line(5000, -1, -5000, 0) << true;
            QTest::addRow("%s: a paid removal under 10 %% off the line", road) << r << line(4500, -1, -4500, -500) << true;
            QTest::addRow("%s: a removal worth more than its price", road) << r << line(5000, -1, -500000, 0) << false;
            QTest::addRow("%s: an added option below zero", road) << r << line(5000, 1, -5000, 0) << false;
        }
    }

    void aTakenAwayOptionIsReceivedWhole()
    {
        QFETCH(QString, road);
        QFETCH(QJsonObject, figures);
        QFETCH(bool, written);
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 60;
        QJsonObject modifier{{"uuid", "m-removal"}, {"receipt_item_uuid", kFirstLine}, {"recipe_change_to_id", 1},
                             {"created_at", later}, {"updated_at", later}};
        for (auto it = figures.constBegin(); it != figures.constEnd(); ++it)
            modifier.insert(it.key(), it.value());
        TestSupport::LogCapture log;
        deliver(road, {{"receipt_item_recipe_change", QJsonArray{modifier}}});
        const QStringList stored = rows(QStringLiteral("SELECT price, printf('%.0f', quantity), total, discount_amount "
                                                       "FROM receipt_item_recipe_change WHERE uuid = 'm-removal'"));
        const QStringList kept = keptAside(log);
        if (!written) {
            QCOMPARE(stored, QStringList());
            QVERIFY2(kept.size() == 1 && kept.first().contains(QStringLiteral("m-removal")), qPrintable(kept.join('\n')));
            return;
        }
        QVERIFY2(kept.isEmpty(), qPrintable(kept.join('\n')));
        QCOMPARE(stored.size(), 1);
        QStringList expected;
        for (const char *column : {"price", "quantity", "total", "discount_amount"})
            expected << QString::number(figures.value(QLatin1String(column)).toInt());
        QCOMPARE(stored.first(), expected.join('|'));
    }

    // A receipt's discount is bounded by what its lines cost before it: one
    // of 1 000 000 ₽ on the open 200,00 receipt is kept aside, whichever
    // column carries it, and the open order's lines keep their figures; a
    // discount that its own message's lines carry is written.
    void aReceiptDiscountIsBoundedByItsLines_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("discount");
        QTest::addColumn<bool>("written");
        for (const char *road : {"peer", "back office"}) {
            const QString r = QString::fromLatin1(road);
            QTest::addRow("%s: a fixed 1 000 000 ₽", road) << r << "discount_base_sum" << 100000000 << false;
            QTest::addRow("%s: a discount of 1 000 000 ₽", road) << r << "discount_amount" << 100000000 << false;
            QTest::addRow("%s: 50,00 its lines carry", road) << r << "discount_base_sum" << 5000 << true;
        }
    }

    void aReceiptDiscountIsBoundedByItsLines()
    {
        QFETCH(QString, road);
        QFETCH(QString, column);
        QFETCH(int, discount);
        QFETCH(bool, written);
        const QStringList before = rows(QStringLiteral("SELECT * FROM receipt_item ORDER BY uuid"));
        const qint64 later = QDateTime::currentSecsSinceEpoch() + 60;
        const QJsonObject receipt{{"uuid", kReceipt}, {column, discount}, {"updated_at", later}};
        QJsonObject tables{{"receipt", QJsonArray{receipt}}};
        if (written) {
            tables.insert(QStringLiteral("receipt_item"),
                          QJsonArray{QJsonObject{{"uuid", kFirstLine}, {"price", 15000}, {"total", 15000},
                                                 {"discount_receipt", 5000}, {"updated_at", later}}});
        }
        TestSupport::LogCapture log;
        deliver(road, tables);
        const QStringList kept = keptAside(log);
        if (written) {
            QVERIFY2(kept.isEmpty(), qPrintable(kept.join('\n')));
            QCOMPARE(scalar(QStringLiteral("SELECT %1 FROM receipt WHERE uuid = ?").arg(column), {kReceipt}).toInt(),
                     discount);
            return;
        }
        QVERIFY2(kept.size() == 1 && kept.first().contains(QStringLiteral("table receipt")), qPrintable(kept.join('\n')));
        QCOMPARE(scalar(QStringLiteral("SELECT ifnull(%1, 0) FROM receipt WHERE uuid = ?").arg(column), {kReceipt}).toInt(),
                 0);
        QCOMPARE(rows(QStringLiteral("SELECT * FROM receipt_item ORDER BY uuid")), before);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0 AND name = 'receipt_item'")).toInt(), 0);
    }
    // One rule of age on both roads: a row is taken over a stored one that is
    // not newer; a row without a time is older than one with a time, so it
    // never overwrites a timed row, and a stored row without one gives way.
    void oneRuleOfAgeOnBothRoads_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QJsonValue>("received");
        QTest::addColumn<bool>("written");
        const qint64 at = QDateTime::currentSecsSinceEpoch() - 100;
        for (const char *road : {"peer", "back office"}) {
            const QString r = QString::fromLatin1(road);
            QTest::addRow("%s: stored NULL, received timed", road) << r << QVariant() << QJsonValue(at) << true;
            QTest::addRow("%s: stored NULL, received NULL", road) << r << QVariant() << QJsonValue() << true;
            QTest::addRow("%s: stored timed, received NULL", road) << r << QVariant(at) << QJsonValue() << false;
            QTest::addRow("%s: received older", road) << r << QVariant(at) << QJsonValue(at - 1) << false;
            QTest::addRow("%s: received as old", road) << r << QVariant(at) << QJsonValue(at) << true;
            QTest::addRow("%s: received newer", road) << r << QVariant(at) << QJsonValue(at + 1) << true;
        }
    }

    void oneRuleOfAgeOnBothRoads()
    {
        QFETCH(QString, road);
        QFETCH(QVariant, stored);
        QFETCH(QJsonValue, received);
        QFETCH(bool, written);
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET comment = 'stored', updated_at = ? WHERE uuid = ?"),
                     {stored, kOrder}));
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        QJsonObject row{{"uuid", kOrder}, {"shift_uuid", kShift}, {"number", 41}, {"comment", "heard"}};
        if (!received.isNull())
            row.insert(QStringLiteral("updated_at"), received);
        deliver(road, {{"order", QJsonArray{row}}});
        QCOMPARE(scalar(QStringLiteral("SELECT comment FROM `order` WHERE uuid = ?"), {kOrder}).toString(),
                 written ? QStringLiteral("heard") : QStringLiteral("stored"));
    }

    // A message may carry two rows of one uuid (two changes of it queued before either went out):
    // the later is weighed against what the earlier left stored. A keg's volume the earlier raised
    // stays; an earlier row the table could not take holds no later one out by its time; a printed
    // number the earlier gave lower than an older row's sends the order nowhere again.
    void aLaterRowOfOneUuidMeetsWhatTheEarlierLeft_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        const qint64 at = QDateTime::currentSecsSinceEpoch() - 100;
        const QJsonObject keg{{"uuid", "keg-1"}, {"menu_id", int(Dish)}, {"quantity", 50}, {"created_at", at}};
        const auto kegAt = [&keg](double used, qint64 time) {
            QJsonObject row = keg;
            row.insert(QStringLiteral("used_quantity"), used);
            row.insert(QStringLiteral("updated_at"), time);
            return row;
        };
        const QJsonObject order{{"uuid", kOrder}, {"shift_uuid", kShift}};
        const auto orderWith = [&order](const QJsonObject &columns) {
            QJsonObject row = order;
            for (auto column = columns.begin(); column != columns.end(); ++column)
                row.insert(column.key(), column.value());
            return row;
        };
        QTest::newRow("a keg raised, then lowered")
            << "keg" << QJsonArray{kegAt(12, at + 10), kegAt(11, at + 20)}
            << "SELECT used_quantity FROM keg WHERE uuid = 'keg-1'" << "12";
        QTest::newRow("an order row the table refuses, then an older one")
            << "order"
            << QJsonArray{orderWith({{"shift_uuid", QJsonValue()}, {"comment", "unwritable"}, {"updated_at", at + 20}}),
                          orderWith({{"number", 41}, {"comment", "heard"}, {"updated_at", at + 10}})}
            << QStringLiteral("SELECT comment FROM `order` WHERE uuid = '%1'").arg(kOrder) << "heard";
        QTest::newRow("a printed number, then an older row's higher one")
            << "order"
            << QJsonArray{orderWith({{"number", 5}, {"printed_number", 5}, {"updated_at", at + 20}}),
                          orderWith({{"number", 7}, {"printed_number", 7}, {"updated_at", at + 10}})}
            << QStringLiteral("SELECT printed_number || '|' || updated_at || '|' || (SELECT COUNT(*) FROM sync "
                              "WHERE is_sync = 0) FROM `order` WHERE uuid = '%1'")
                   .arg(kOrder)
            << QStringLiteral("5|%1|0").arg(at + 20);
    }

    void aLaterRowOfOneUuidMeetsWhatTheEarlierLeft()
    {
        QFETCH(QString, table);
        QFETCH(QJsonArray, rows);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        const qint64 at = QDateTime::currentSecsSinceEpoch() - 100;
        QVERIFY(exec(QStringLiteral("INSERT INTO keg (uuid, menu_id, quantity, used_quantity, created_at, updated_at) "
                                    "VALUES ('keg-1', ?, 50, 10, ?, ?)"),
                     {int(Dish), at, at}));
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET comment = 'stored', updated_at = ? WHERE uuid = ?"), {at, kOrder}));
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        hear({{table, rows}}, kFromA);
        QCOMPARE(scalar(query).toString(), expected);
    }

    // The order was printed here under a number its maker never heard (it paid apart, under the
    // number it drew): the maker's row, older, is kept out, but whoever else takes it (the back
    // office takes a payer's row whatever its age) would hold the maker's number. The printed
    // number goes out again, stamped later, so it is the last word everywhere; the maker's latest
    // row, not an earlier one of the same message, tells what it holds.
    void aRowKeptOutUnderAnotherNumberSendsThePrintedOneAgain_data()
    {
        eachRoad();
    }

    void aRowKeptOutUnderAnotherNumberSendsThePrintedOneAgain()
    {
        QFETCH(QString, road);
        const qint64 at = QDateTime::currentSecsSinceEpoch() - 100;
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET number = 5, printed_number = 5, is_printed_predcheck = 1, "
                                    "updated_at = ? WHERE uuid = ?"),
                     {at + 20, kOrder}));
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        const qlonglong queuedBefore = scalar(QStringLiteral("SELECT ifnull(max(id), 0) FROM sync")).toLongLong();
        const QJsonObject makers{{"uuid", kOrder}, {"shift_uuid", kShift}, {"number", 2}, {"is_paid", 1},
                                 {"is_closed", 1}, {"closed_at", at + 10}, {"updated_at", at + 10}};
        deliver(road, {{"order", QJsonArray{makers}}});
        QCOMPARE(scalar(QStringLiteral("SELECT number || '|' || printed_number FROM `order` WHERE uuid = ?"), {kOrder})
                     .toString(),
                 QStringLiteral("5|5"));
        QCOMPARE(rows(QStringLiteral("SELECT json_extract(body, '$.number') || '|' || json_extract(body, '$.printed_number') "
                                     "FROM sync WHERE id > %1 AND entity_uuid = '%2' AND is_sync = 0")
                          .arg(queuedBefore)
                          .arg(kOrder)),
                 QStringList{QStringLiteral("5|5")});
    }

    // B printed and cancelled a pre-bill, its order row stamped ahead of the
    // clock, while A took the whole bill and closed the order. Once B hears
    // A, by either road, the order is closed on B too: the paid receipt
    // proves it, whatever the age of B's own row.
    void anOrderPaidElsewhereClosesWhateverItsAge_data()
    {
        eachRoad();
        QTest::newRow("the point's broker") << "broker";
    }

    void anOrderPaidElsewhereClosesWhateverItsAge()
    {
        QFETCH(QString, road);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        useB();
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET is_printed_predcheck = 0, updated_at = ? WHERE uuid = ?"),
                     {now + 2, kOrder}));
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        useA();
        payHere(kPayment, QString(), now);
        const QJsonObject paid = message(&m_sentA);
        QVERIFY(paid.contains(QStringLiteral("order")));
        useB();
        const QString state = QStringLiteral("SELECT is_paid || '|' || is_closed FROM `order` WHERE uuid = '%1'").arg(kOrder);
        if (road == QLatin1String("broker")) {
            if (!TestSupport::MosquittoBroker::available())
                QSKIP("mosquitto is not installed");
            OnTheBroker point;
            joinBroker(point);
            if (QTest::currentTestFailed())
                return;
            env().terminalUuid.set(QStringLiteral("bbbb"));
            MqttSyncDBService *exchange = core().mqttSyncDBService();
            const QJsonObject said{{"from", kFromA}, {"content", paid}};
            QVERIFY(PointBroker::publishUntil(point.peer, point.signers.value(kFromA)->seal(said),
                                              [&] { return rows(state) == QStringList{"1|1"}; }));
            exchange->stop();
            TestSupport::settlePoolWork();
        } else {
            deliver(road, paid);
        }
        QCOMPARE(rows(state), QStringList{"1|1"});
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), 1);
    }

    // The point's general shift is closed by its main terminal or the back office: a proven
    // terminal that is not the main one closes it for nobody.
    void theGeneralShiftClosesOnTheMainTerminalsWord_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("closed");
        QTest::newRow("back office") << "back office" << true;
        QTest::newRow("main terminal") << "main terminal" << true;
        QTest::newRow("another terminal") << "peer" << false;
    }
    void theGeneralShiftClosesOnTheMainTerminalsWord()
    {
        QFETCH(QString, road);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        deliver(road, {{"shift", QJsonArray{QJsonObject{{"uuid", kShift}, {"type", "general"}, {"closed_at", now},
                                                        {"updated_at", now + 1}}}}});
        QTEST(scalar(QStringLiteral("SELECT ifnull(closed_at, 0) <> 0 FROM shift WHERE uuid = ?"), {kShift}).toBool(), "closed");
    }

    // Whichever road brings the point's general shifts, the environment takes them by one rule: the
    // held one's close is held closed, another open one is taken once none is open here, two open
    // side by side are named to the cashier, and a closed one never becomes the held one.
    void theGeneralShiftIsTakenTheSameWayOnEitherRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("heldBefore");
        // "close": the held one's close; "earlier": another open one, opened before it that day;
        // "later": another open one, opened after it; "closed": another one, closed.
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("heldAfter");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("named");
        for (const char *road : {"main terminal", "back office"}) {
            const QString r = QString::fromLatin1(road);
            QTest::addRow("%s: its close", road) << r << true << "close" << "held" << false << false;
            QTest::addRow("%s: its close, then another", road) << r << true << "close,later" << "other" << true << false;
            QTest::addRow("%s: another opened before it", road) << r << true << "earlier" << "held" << true << true;
            QTest::addRow("%s: none held, another open", road) << r << false << "later" << "other" << true << false;
            QTest::addRow("%s: none held, another closed", road) << r << false << "closed" << "none" << false << false;
        }
    }
    void theGeneralShiftIsTakenTheSameWayOnEitherRoad()
    {
        QFETCH(QString, road);
        QFETCH(bool, heldBefore);
        QFETCH(QString, heard);
        QFETCH(QString, heldAfter);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        const Shift held = env().generalShift.value();
        QVERIFY(held.isOpened());
        if (!heldBefore)
            env().generalShift.set(Shift());
        const QString other = TestSupport::fixtureUuid('s', 78);
        QJsonArray rows;
        for (const QString &row : heard.split(QLatin1Char(','))) {
            if (row == QLatin1String("close")) {
                rows.append(QJsonObject{{"uuid", held.uuid}, {"type", "general"}, {"closed_at", now}, {"updated_at", now + 1}});
                continue;
            }
            const qint64 opened = row == QLatin1String("earlier") ? held.created_at - 600 : now - 30;
            rows.append(QJsonObject{{"uuid", other}, {"type", "general"}, {"number", 8}, {"created_at", opened},
                                    {"updated_at", row == QLatin1String("closed") ? now - 10 : opened},
                                    {"closed_at", row == QLatin1String("closed") ? now - 10 : 0}});
        }
        QStringList told;
        // The connections end with the test.
        QObject listening;
        connect(m_updater.get(), &MqttEntitiesUpdater::told, &listening, [&](const QString &text) { told << text; });
        connect(core().syncDBService(), &HttpSyncDBService::push, &listening,
                [&](PushType, const QString &text, bool) { told << text; });
        QSignalSpy written(m_updater.get(), &MqttEntitiesUpdater::tableWritten);
        QSignalSpy synced(core().syncDBService(), &HttpSyncDBService::tableSynced);
        deliver(road, {{"shift", rows}});
        // The step after the commit has run once the table is announced.
        QTRY_VERIFY_WITH_TIMEOUT(!written.isEmpty() || !synced.isEmpty(), 30000);
        const Shift after = env().generalShift.value();
        QFETCH(bool, open);
        QCOMPARE(after.uuid, heldAfter == QLatin1String("held") ? held.uuid : heldAfter == QLatin1String("other") ? other : QString());
        QCOMPARE(after.isOpened(), open);
        QTEST(!told.filter(QStringLiteral("На точке открыты две общие смены")).isEmpty(), "named");
    }

    // A keg and its actions, on either road, read each keg view again once: the kegs' (the actions
    // count their volumes anew) and the actions'.
    void aKegAndItsActionsResetEachViewOnce_data() { eachRoad(); }
    void aKegAndItsActionsResetEachViewOnce()
    {
        QFETCH(QString, road);
        env().modelsLoading = false;
        QSignalSpy kegs(&env().kegModel, &KegModel::modelReset);
        QSignalSpy actions(&env().kegActionModel, &KegActionModel::modelReset);
        QSignalSpy written(m_updater.get(), &MqttEntitiesUpdater::tableWritten);
        QSignalSpy synced(core().syncDBService(), &HttpSyncDBService::tableSynced);
        deliver(road, {{"keg", QJsonArray{KegFixtures::makeKeg(1).toJson()}},
                       {"keg_action", QJsonArray{KegFixtures::makeKegAction(1).toJson()}}});
        QTRY_VERIFY_WITH_TIMEOUT(written.size() + synced.size() >= 2, 30000);
        QCOMPARE(kegs.size(), 1);
        QCOMPARE(actions.size(), 1);
    }

    // A paid, fiscalised order stays whoever sends its removal, its payer too, on either road.
    void aPaidOrderIsNeverRemoved_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("the payer") << "peer";
        QTest::newRow("the main terminal") << "main terminal";
        QTest::newRow("back office") << "back office";
    }
    void aPaidOrderIsNeverRemoved()
    {
        QFETCH(QString, road);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        payHereAs(kFromA.mid(3), now - 10);
        QVERIFY(exec(QStringLiteral("UPDATE `order` SET is_paid = 1, updated_at = ? WHERE uuid = ?"), {now - 10, kOrder}));
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        env().terminalUuid.set(QStringLiteral("bbbb"));
        deliver(road, {{"order", QJsonArray{QJsonObject{{"uuid", kOrder}, {"deleted_at", now}, {"updated_at", now}}}}});
        QCOMPARE(scalar(QStringLiteral("SELECT deleted_at IS NULL FROM `order` WHERE uuid = ?"), {kOrder}).toBool(), true);
    }

    // A general shift this terminal does not hold, nobody sold in: the back
    // office's carrying proves it, and so does the word of the point's main
    // terminal; another terminal's word is only a claim. Stamped two days
    // ahead, a terminal's is never written; the back office's is.
    // A general shift this terminal does not hold is held on the back office's word or the
    // main terminal's; an order of it, made up beside it or stored before, vouches for nothing.
    void aShiftThisTerminalDoesNotHold_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("written");
        QTest::newRow("back office") << "back office" << qint64(0) << "" << true;
        QTest::newRow("main terminal") << "main terminal" << qint64(0) << "" << true;
        QTest::newRow("peer") << "peer" << qint64(0) << "" << false;
        QTest::newRow("peer, an order of it beside") << "peer" << qint64(0) << "beside" << false;
        QTest::newRow("peer, an order of it stored") << "peer" << qint64(0) << "stored" << false;
        QTest::newRow("main terminal, two days ahead") << "main terminal" << qint64(2 * 86400) << "" << false;
        QTest::newRow("back office, two days ahead") << "back office" << qint64(2 * 86400) << "" << true;
    }

    void aShiftThisTerminalDoesNotHold()
    {
        QFETCH(QString, road);
        QFETCH(qint64, ahead);
        QFETCH(QString, order);
        const qint64 at = QDateTime::currentSecsSinceEpoch() - 60 + ahead;
        const QString heard = TestSupport::fixtureUuid('s', 77);
        const QJsonObject ofIt{{"uuid", TestSupport::fixtureUuid('o', 77)}, {"shift_uuid", heard}, {"number", 77},
                               {"created_at", at}, {"updated_at", at}};
        QJsonObject tables{{"shift", QJsonArray{QJsonObject{{"uuid", heard}, {"type", "general"}, {"number", 7},
                                                            {"created_at", at}, {"updated_at", at}}}}};
        if (order == QStringLiteral("stored"))
            deliver(road, {{"order", QJsonArray{ofIt}}});
        else if (order == QStringLiteral("beside"))
            tables.insert(QStringLiteral("order"), QJsonArray{ofIt});
        deliver(road, tables);
        QTEST(scalar(QStringLiteral("SELECT COUNT(*) FROM shift WHERE uuid = ?"), {heard}).toInt() == 1, "written");
    }

    // A cash movement is made once at its terminal: another terminal's row
    // never rewrites a stored one, while a new one of the same message is
    // written. The back office's word is final: the id and processing time it
    // gave, an amount it changed and a removal made there reach the terminal,
    // and the X report counts what stands.
    void aStoredCashMovementChangesAtTheBackOfficeAlone_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("figures");
        QTest::newRow("peer") << "peer"
                              << QStringList{"st-1|0|0|50000|0", "st-2|0|0|20000|0", "st-3|0|0|3000|0"}
                              << QStringList{"| Внесений наличных | 530.00Р |", "| Выплат наличных | 200.00Р |"};
        QTest::newRow("back office") << "back office"
                                     << QStringList{"st-1|17|1|45000|0", "st-2|18|0|20000|1", "st-3|0|0|3000|0"}
                                     << QStringList{"| Внесений наличных | 480.00Р |", "| Выплат наличных | 0.00Р |"};
    }

    void aStoredCashMovementChangesAtTheBackOfficeAlone()
    {
        QFETCH(QString, road);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, figures);
        const qint64 at = QDateTime::currentSecsSinceEpoch() - 100;
        QVERIFY(exec(QStringLiteral("INSERT INTO shift_transaction (uuid, shift_uuid, type, amount, created_at, updated_at) "
                                    "VALUES ('st-1', ?, 'replenishment', 50000, ?, ?), "
                                    "('st-2', ?, 'expense', 20000, ?, ?)"),
                     {kShift, at, at, kShift, at, at}));
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        const QJsonObject changed{{"uuid", "st-1"}, {"id", 17}, {"shift_uuid", kShift}, {"type", "replenishment"},
                                  {"amount", 45000}, {"processed_at", at + 30}, {"created_at", at}, {"updated_at", at + 60}};
        const QJsonObject removed{{"uuid", "st-2"}, {"id", 18}, {"shift_uuid", kShift}, {"type", "expense"},
                                  {"amount", 20000}, {"created_at", at}, {"updated_at", at + 60}, {"deleted_at", at + 60}};
        const QJsonObject added{{"uuid", "st-3"}, {"shift_uuid", kShift}, {"type", "replenishment"}, {"amount", 3000},
                                {"created_at", at + 60}, {"updated_at", at + 60}};
        deliver(road, {{"shift_transaction", QJsonArray{changed, removed, added}}});
        QCOMPARE(rows(QStringLiteral("SELECT uuid || '|' || ifnull(id, 0) || '|' || (ifnull(processed_at, 0) <> 0) || '|' || "
                                     "amount || '|' || (deleted_at IS NOT NULL) FROM shift_transaction ORDER BY uuid")),
                 stored);
        Printing::XReportDocument report(kShift, &env());
        QVERIFY(TestSupport::waitFor(report.init(), 30000));
        const QStringList lines = PrintedLines::of(report);
        for (const QString &figure : std::as_const(figures))
            QVERIFY2(lines.contains(figure), qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A register document this terminal bound to its receipt on the cashier's word: another
    // receipt's record of it, arriving from the back office, puts on screen the notice that names
    // both receipts.
    void aRecordOfADocumentBoundHereArrives()
    {
        env().terminalUuid.set(QStringLiteral("aaaa"));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(exec(QStringLiteral("INSERT INTO fiscal_task (uuid, receipt_uuid, type, state, legal_entity_id, kkt_uuid, "
                                    "kkt_name, total, doc_number, created_at) VALUES ('bound', ?, 'sell', 'confirmed', 1, "
                                    "'kkt-1', 'ККТ-1', 20000, 42, ?)"),
                     {kReceipt, now * 1000}));
        QVERIFY(exec(QStringLiteral("INSERT INTO receipt_fiscal (uuid, receipt_uuid, type, kkt_doc_number, kkt_total, "
                                    "terminal_uuid, created_at, updated_at) VALUES ('ours', ?, 'sell', 42, 20000, 'aaaa', ?, ?)"),
                     {kReceipt, now, now}));
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        QCOMPARE(core().sharedDocumentNotice()->text(), QString());
        // The other terminal's order, its receipt and the receipt's record, as the back office carries them.
        const QString order = TestSupport::fixtureUuid('o', 5);
        const QString receipt = TestSupport::fixtureUuid('r', 5);
        deliver(QStringLiteral("back office"),
                {{"order", QJsonArray{QJsonObject{{"uuid", order}, {"shift_uuid", kShift}, {"number", 5},
                                                  {"created_at", now}, {"updated_at", now}}}},
                 {"receipt", QJsonArray{QJsonObject{{"uuid", receipt}, {"order_uuid", order}, {"shift_uuid", kShift},
                                                    {"type", "full"}, {"legal_entity_id", 1}, {"created_at", now},
                                                    {"updated_at", now}}}},
                 {"receipt_fiscal", QJsonArray{QJsonObject{{"uuid", "theirs"}, {"receipt_uuid", receipt}, {"type", "sell"},
                                                           {"kkt_doc_number", 42}, {"kkt_total", 15000},
                                                           {"terminal_uuid", "bbbb"}, {"created_at", now},
                                                           {"updated_at", now}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(core().sharedDocumentNotice()->text(),
                                  QStringLiteral("Документ №42 кассы «ККТ-1» — у двух чеков: чек заказа №41 этого терминала "
                                                 "и чек заказа №5 другого терминала. Один из них на кассе не пробит: сверьте чеки с "
                                                 "лентой кассы"),
                                  30000);
    }

    // A guest's bonus balance and discount programme are the back office's: a peer's row changes
    // the rest of the client and leaves both as stored.
    void aBonusBalanceComesFromTheBackOfficeAlone_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("balance");
        QTest::addColumn<int>("programme");
        QTest::newRow("peer") << "peer" << 500 << 3;
        QTest::newRow("back office") << "back office" << 100000000 << 9;
    }

    void aBonusBalanceComesFromTheBackOfficeAlone()
    {
        QFETCH(QString, road);
        QFETCH(int, balance);
        QFETCH(int, programme);
        const qint64 at = QDateTime::currentSecsSinceEpoch() - 100;
        QVERIFY(exec(QStringLiteral("INSERT INTO client (uuid, is_active, is_male, firstname, bonus_balance, discount_id, "
                                    "created_at, updated_at) VALUES ('c-1', 1, 0, 'Анна', 500, 3, ?, ?)"),
                     {at, at}));
        QVERIFY(exec(QStringLiteral("UPDATE sync SET is_sync = 1")));
        const QJsonObject row{{"uuid", "c-1"}, {"is_active", 1}, {"is_male", 0}, {"firstname", "Анна Мария"},
                              {"bonus_balance", 100000000}, {"discount_id", 9}, {"created_at", at}, {"updated_at", at + 60}};
        deliver(road, {{"client", QJsonArray{row}}});
        QCOMPARE(scalar(QStringLiteral("SELECT firstname FROM client WHERE uuid = 'c-1'")).toString(),
                 QStringLiteral("Анна Мария"));
        QCOMPARE(scalar(QStringLiteral("SELECT bonus_balance FROM client WHERE uuid = 'c-1'")).toInt(), balance);
        QCOMPARE(scalar(QStringLiteral("SELECT discount_id FROM client WHERE uuid = 'c-1'")).toInt(), programme);
    }
    // B took the bill and fiscalised it. A message claims an hour-earlier
    // payment of 0,01 with the dish swapped for a 0,01 line: the paid-twice
    // rule would hand it the receipt. A payment its sender did not take
    // (another terminal's) counts for nothing and is not written; the
    // sender's own, without a fiscal record, stays as money taken but takes
    // no version from a receipt fiscalised here.
    void aPaidTwiceClaimTakesNoVersionItCannotProve_data()
    {
        QTest::addColumn<QString>("payer");
        QTest::addColumn<bool>("paymentKept");
        QTest::newRow("a payment of a terminal that did not send it") << "ffff" << false;
        QTest::newRow("the sender's payment without a fiscal record") << "aaaa" << true;
    }

    void aPaidTwiceClaimTakesNoVersionItCannotProve()
    {
        QFETCH(QString, payer);
        QFETCH(bool, paymentKept);
        useB();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        payHereAs(QStringLiteral("bbbb"), now);
        const QStringList held = heldHere();
        const QJsonObject receipt{{"uuid", kReceipt}, {"is_paid", 1}, {"is_fiscal", 1}, {"total_amount", 1},
                                  {"updated_at", now + 5}};
        const QJsonObject line{{"uuid", kFirstLine}, {"receipt_uuid", kReceipt}, {"menu_price", 1}, {"price", 1},
                               {"total", 1}, {"quantity", 1}, {"updated_at", now + 5}};
        const QJsonObject payment{{"uuid", "pay-made-up"}, {"receipt_uuid", kReceipt}, {"payment_type_id", 1},
                                  {"amount", 1}, {"terminal_uuid", payer}, {"created_at", now - 3600},
                                  {"updated_at", now - 3600}};
        hear({{"receipt", QJsonArray{receipt}}, {"receipt_item", QJsonArray{line}}, {"receipt_payment", QJsonArray{payment}}},
             kFromA);
        const QStringList after = heldHere();
        QCOMPARE(after.filter(QStringLiteral("pay-made-up")).size(), paymentKept ? 1 : 0);
        QStringList version = after;
        version.removeIf([](const QString &row) { return row.startsWith(QStringLiteral("pay-made-up")); });
        QCOMPARE(version, held);
    }
    // A took the bill and fiscalised it; its change message carries the fiscal record with the
    // payment, and B holds the paid receipt with its document at once. A record the message brings
    // of another terminal counts for nothing and is not written; a stored record is never rewritten
    // by a peer: a register's document is made once.
    void aFiscalRecordTravelsWithItsPayment_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::newRow("the sender's own") << "aaaa";
        QTest::newRow("another terminal's") << "ffff";
    }

    void aFiscalRecordTravelsWithItsPayment()
    {
        QFETCH(QString, maker);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        useA();
        payHereAs(QStringLiteral("aaaa"), now);
        QJsonObject fromA = message(&m_sentA);
        QJsonArray records;
        for (const QJsonValue &row : fromA.value(QStringLiteral("receipt_fiscal")).toArray()) {
            QJsonObject record = row.toObject();
            record.insert(QStringLiteral("terminal_uuid"), maker);
            records.append(record);
        }
        QCOMPARE(records.size(), 1);
        fromA.insert(QStringLiteral("receipt_fiscal"), records);
        const qint64 total = scalar(QStringLiteral("SELECT kkt_total FROM receipt_fiscal")).toLongLong();
        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        hear(fromA, kFromA);
        const QStringList expected =
            maker == QLatin1String("aaaa") ? QStringList{QStringLiteral("fis-aaaa|%1|aaaa").arg(total)} : QStringList{};
        const QString held = QStringLiteral("SELECT uuid, kkt_total, terminal_uuid FROM receipt_fiscal");
        QCOMPARE(rows(held), expected);
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), 1);
        QJsonObject rewritten = records.first().toObject();
        rewritten.insert(QStringLiteral("kkt_total"), 1);
        rewritten.insert(QStringLiteral("updated_at"), now + 60);
        hear({{QStringLiteral("receipt_fiscal"), QJsonArray{rewritten}}}, kFromA);
        QCOMPARE(rows(held), expected);
    }

    // A took the bill first; B, not knowing it, added three dishes and took
    // the larger bill a second later. Once they have heard each other, by
    // the peer road or the back office alone, B holds A's version: its three
    // dishes are no live line of the receipt, on either terminal or at the
    // back office, while both payments stay. So also where B's own dish costs
    // what A's line does and A's line is the newer one: B's sale queued A's
    // line with its own, yet A's line is no line of B's.
    void theLaterPayersOwnLinesLeaveTheReceipt_data()
    {
        QTest::addColumn<QString>("meeting");
        QTest::addColumn<bool>("payersLineNewer");
        QTest::newRow("over the peer road, then the back office") << "peer" << false;
        QTest::newRow("the back office alone") << "office" << false;
        QTest::newRow("the back office alone, the payer's line newer than B's dish of its price") << "office" << true;
        QTest::newRow("over the peer road, the payer's line newer than B's dish of its price") << "peer" << true;
    }

    void theLaterPayersOwnLinesLeaveTheReceipt()
    {
        QFETCH(QString, meeting);
        QFETCH(bool, payersLineNewer);
        const qint64 paidAt = QDateTime::currentSecsSinceEpoch() - 30;
        if (payersLineNewer) {
            for (const QString &path : {m_pathA, m_pathB}) {
                use(path);
                QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET created_at = ?, updated_at = ? WHERE uuid = ?"),
                             {paidAt + 60, paidAt + 60, kFirstLine}));
            }
        }
        useA();
        payHereAs(QStringLiteral("aaaa"), paidAt);
        const QJsonObject fromA = message(&m_sentA);
        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        for (int i = 0; i < (payersLineNewer ? 1 : 3); ++i) {
            QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"),
                                          {{"id", int(payersLineNewer ? Dish : SideDish)}, {"qty", 1}}))
                         .value(0),
                     QStringLiteral("false"));
        }
        payHereAs(QStringLiteral("bbbb"), paidAt + 1);
        message(&m_sentB);
        const auto terminalOf = [this](const QString &path) {
            use(path);
            env().terminalUuid.set(path == m_pathA ? QStringLiteral("aaaa") : QStringLiteral("bbbb"));
        };
        if (meeting == QLatin1String("peer")) {
            terminalOf(m_pathB);
            hear(fromA, kFromA);
        }
        BackofficeStandin office;
        QVERIFY(office.listen());
        // Where A's line is the newer, the back office hears B's sale first, as a terminal that was
        // away when it paid reaches it last; B's own dish leaves at its next exchange.
        const QStringList meetings = payersLineNewer ? QStringList{m_pathB, m_pathA, m_pathB, m_pathA, m_pathB}
                                                     : QStringList{m_pathA, m_pathB, m_pathA, m_pathB};
        for (const QString &path : meetings) {
            terminalOf(path);
            exchangeWith(office);
        }
        const QString liveLines = QStringLiteral("SELECT group_concat(uuid) || '|' || SUM(total) FROM receipt_item "
                                                 "WHERE receipt_uuid = '%1' AND ifnull(deleted_at, 0) = 0").arg(kReceipt);
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            QCOMPARE(scalar(liveLines).toString(), kFirstLine + QStringLiteral("|20000"));
        }
        const QStringList version = heldAt(office.store());
        QCOMPARE(version.filter(QStringLiteral("|")).first(), kFirstLine + QStringLiteral("|20000|0"));
    }

    // A added a dish and took the bill first; B, not knowing the dish, took the bill a second
    // later and then heard A's dish alone, before A's payment: the dish left B's paid receipt for
    // one of its own. Once B hears A's payment, A's version stands there too: the dish is a line
    // of the receipt again, and the receipt and order it left for go; so also where A's row of the
    // dish is as old as A made it, older than its move here.
    void theFirstPayersLineComesBackFromTheReceiptItLeftFor_data()
    {
        QTest::addColumn<bool>("payersRowNewer");
        QTest::newRow("the payer's row newer than the move") << true;
        QTest::newRow("the payer's row as old as the dish") << false;
    }

    void theFirstPayersLineComesBackFromTheReceiptItLeftFor()
    {
        QFETCH(bool, payersRowNewer);
        const qint64 paidAt = QDateTime::currentSecsSinceEpoch() - 30;
        useA();
        env().terminalUuid.set(QStringLiteral("aaaa"));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 1}})).value(0),
                 QStringLiteral("false"));
        const QString dish = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ?"), {kFirstLine}).toString();
        // Added before A's payment, as the cashier does.
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET created_at = ?, updated_at = ? WHERE uuid = ?"),
                     {paidAt - 5, paidAt - 5, dish}));
        queueRecord<ReceiptItem>(dish);
        payHereAs(QStringLiteral("aaaa"), paidAt);
        const QJsonObject fromA = message(&m_sentA);
        useB();
        payHereAs(QStringLiteral("bbbb"), paidAt + 1);
        message(&m_sentB);
        QJsonObject dishRow;
        for (const QJsonValue &row : fromA.value(QStringLiteral("receipt_item")).toArray()) {
            if (row[QStringLiteral("uuid")].toString() == dish)
                dishRow = row.toObject();
        }
        QVERIFY(!dishRow.isEmpty());
        hear({{QStringLiteral("receipt_item"), QJsonArray{dishRow}}}, kFromA);
        const QString late = LateOrders::receiptFor(kReceipt);
        QCOMPARE(scalar(QStringLiteral("SELECT receipt_uuid FROM receipt_item WHERE uuid = ?"), {dish}).toString(), late);

        // A's rows of its bill, the dish's a later word than its move here, or as A made it.
        QJsonObject fromAAgain = fromA;
        QJsonArray items;
        for (const QJsonValue &row : fromA.value(QStringLiteral("receipt_item")).toArray()) {
            QJsonObject item = row.toObject();
            if (payersRowNewer && item.value(QStringLiteral("uuid")).toString() == dish)
                item.insert(QStringLiteral("updated_at"), QDateTime::currentSecsSinceEpoch() + 60);
            items.append(item);
        }
        fromAAgain.insert(QStringLiteral("receipt_item"), items);
        hear(fromAAgain, kFromA);
        QStringList lines{kFirstLine, dish};
        lines.sort();
        QCOMPARE(rows(QStringLiteral("SELECT uuid FROM receipt_item WHERE receipt_uuid = '%1' AND deleted_at IS NULL "
                                     "ORDER BY uuid")
                          .arg(kReceipt)),
                 lines);
        QVERIFY(scalar(QStringLiteral("SELECT ifnull(deleted_at, 0) FROM receipt WHERE uuid = ?"), {late}).toLongLong() > 0);
        QVERIFY(scalar(QStringLiteral("SELECT ifnull(deleted_at, 0) FROM `order` WHERE uuid = ?"), {LateOrders::orderFor(late)})
                    .toLongLong()
                > 0);
    }

    // A added two dishes of one price while away from B, then B heard the later one alone and took
    // the bill with it. The payer's message carries the later dish: when A hears it, the earlier
    // one, which B never had, is the late sale and leaves for an order of its own, however new.
    void theLineThePayersMessageCarriesStaysInTheReceipt()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        useA();
        env().terminalUuid.set(QStringLiteral("aaaa"));
        QStringList added;
        for (const qint64 madeAt : {now - 20, now - 10}) {
            QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 1}})).value(0),
                     QStringLiteral("false"));
            const QString line = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ? AND uuid <> ?"),
                                        {kFirstLine, added.value(0, kFirstLine)})
                                     .toString();
            QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET created_at = ?, updated_at = ? WHERE uuid = ?"),
                         {madeAt, madeAt, line}));
            queueRecord<ReceiptItem>(line);
            added << line;
        }
        const QString early = added.at(0);
        const QString heard = added.at(1);
        QJsonObject heardRow;
        for (const QJsonValue &row : message(&m_sentA).value(QStringLiteral("receipt_item")).toArray()) {
            if (row[QStringLiteral("uuid")].toString() == heard)
                heardRow = row.toObject();
        }
        QVERIFY(!heardRow.isEmpty());
        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        hear({{QStringLiteral("receipt_item"), QJsonArray{heardRow}}}, kFromA);
        payHereAs(QStringLiteral("bbbb"), now);
        // The fiscal record travels with the payment.
        const QStringList paidOnB = heldHere();
        QVERIFY(std::any_of(paidOnB.cbegin(), paidOnB.cend(), [](const QString &held) { return held.startsWith(QStringLiteral("fis-")); }));
        const QJsonObject fromB = message(&m_sentB);
        useA();
        env().terminalUuid.set(QStringLiteral("aaaa"));
        hear(fromB, kFromB);
        QCOMPARE(heldHere(), paidOnB);
        QCOMPARE(scalar(QStringLiteral("SELECT receipt_uuid FROM receipt_item WHERE uuid = ?"), {early}).toString(),
                 LateOrders::receiptFor(kReceipt));
        QCOMPARE(lateOrders(), QStringList{LateOrders::orderFor(LateOrders::receiptFor(kReceipt))});
    }

    // B added a dish of the first one's price and was then put back on a copy from before it; A
    // had heard the dish. B took the bill it knew and fiscalised it, had the dish back from the
    // back office and moved it to an order of its own. A hears the payment, then that move in a
    // message of its own, also on the point's broker: it takes the payer's move out of the
    // fiscalised receipt, and both hold the receipt as B paid it, with the dish in the one late
    // order, which A removes nothing of. Where A changed the dish since, B's move is older and kept
    // out there: the late order, holding nothing on A, stays all the same, and no removal of it
    // leaves A.
    void aPayersLateLineLeavesTheFiscalisedReceiptOnThePeer_data()
    {
        QTest::addColumn<bool>("onTheBroker");
        QTest::addColumn<bool>("changedOnA");
        QTest::newRow("heard in messages of its own") << false << false;
        QTest::newRow("on the point's broker") << true << false;
        QTest::newRow("on the point's broker, the dish changed on A since") << true << true;
    }

    void aPayersLateLineLeavesTheFiscalisedReceiptOnThePeer()
    {
        QFETCH(bool, onTheBroker);
        QFETCH(bool, changedOnA);
        std::unique_ptr<OnTheBroker> point;
        if (onTheBroker) {
            if (!TestSupport::MosquittoBroker::available())
                QSKIP("mosquitto is not installed");
            point = std::make_unique<OnTheBroker>();
            useA();
            env().terminalUuid.set(QStringLiteral("aaaa"));
            joinBroker(*point);
            if (QTest::currentTestFailed())
                return;
        }
        // A hears B's message, sealed by B on the broker where it is on one, until `done`.
        const auto heardOnA = [&](const QJsonObject &content, const std::function<bool()> &done) {
            useA();
            env().terminalUuid.set(QStringLiteral("aaaa"));
            if (!point) {
                hear(content, kFromB);
                return done();
            }
            const QJsonObject said{{"from", kFromB}, {"content", content}};
            const bool heard = PointBroker::publishUntil(point->peer, point->signers.value(kFromB)->seal(said), done);
            TestSupport::settlePoolWork();
            return heard;
        };
        const QString lineIn = QStringLiteral("SELECT receipt_uuid FROM receipt_item WHERE uuid = ?");
        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        const QString copy = m_pathB + QStringLiteral(".copy");
        QFile::remove(copy);
        QVERIFY(exec(QStringLiteral("VACUUM INTO ?"), {copy}));
        const qlonglong sentAtCopy = m_sentB;
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(Dish)}, {"qty", 1}})).value(0),
                 QStringLiteral("false"));
        const QString dish = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ?"), {kFirstLine}).toString();
        const QJsonObject dishFromB = message(&m_sentB);
        QVERIFY(heardOnA(dishFromB, [&] { return scalar(lineIn, {dish}).toString() == kReceipt; }));
        if (changedOnA) {
            commentLater(dish, QStringLiteral("без лука"));
        }

        // B put back on its copy.
        m_pathB = copy;
        m_sentB = sentAtCopy;
        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        payHereAs(QStringLiteral("bbbb"), QDateTime::currentSecsSinceEpoch());
        const QJsonObject payment = message(&m_sentB);
        QJsonObject dishRow;
        for (const QJsonValue &row : dishFromB.value(QStringLiteral("receipt_item")).toArray()) {
            if (row[QStringLiteral("uuid")].toString() == dish)
                dishRow = row.toObject();
        }
        QVERIFY(!dishRow.isEmpty());
        deliver(QStringLiteral("back office"), {{QStringLiteral("receipt_item"), QJsonArray{dishRow}}});
        const QString late = LateOrders::receiptFor(kReceipt);
        QCOMPARE(scalar(lineIn, {dish}).toString(), late);
        const QJsonObject split = message(&m_sentB);
        const QStringList paidOnB = heldHere();

        const QString lateOrder = LateOrders::orderFor(late);
        QVERIFY(heardOnA(payment, [&] {
            return scalar(QStringLiteral("SELECT ifnull(is_paid, 0) FROM receipt WHERE uuid = ?"), {kReceipt}).toInt() == 1;
        }));
        QVERIFY(heardOnA(split, [&] {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE uuid = ?"), {lateOrder}).toInt() == 1;
        }));
        if (point) {
            core().mqttSyncDBService()->stop();
            TestSupport::settlePoolWork();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT ifnull(deleted_at, 0) FROM `order` WHERE uuid = ?"), {lateOrder}).toLongLong(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT ifnull(deleted_at, 0) FROM receipt WHERE uuid = ?"), {late}).toLongLong(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE entity_uuid IN (?, ?) "
                                       "AND ifnull(json_extract(body, '$.deleted_at'), 0) <> 0"),
                        {lateOrder, late})
                     .toInt(),
                 0);
        if (changedOnA)
            return;
        QCOMPARE(heldHere(), paidOnB);
        QCOMPARE(scalar(lineIn, {dish}).toString(), late);
        QCOMPARE(lateOrders(), QStringList{lateOrder});
        QCOMPARE(LateOrders::open(kShift).size(), 1);
    }

    // B added a dish, which A heard; A took the bill with both. A's sale queues its own dish by
    // the columns it changes (it went whole when made) and B's whole, as a line heard: B takes
    // the payment of both, its own dish within it, as A paid it.
    void thePayersOwnLinesCarriedByTheirChangesArePaid()
    {
        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 1}})).value(0),
                 QStringLiteral("false"));
        const QString dish = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE uuid <> ?"), {kFirstLine}).toString();
        const QJsonObject dishFromB = message(&m_sentB);
        useA();
        env().terminalUuid.set(QStringLiteral("aaaa"));
        hear(dishFromB, kFromB);
        payHereAs(QStringLiteral("aaaa"), QDateTime::currentSecsSinceEpoch());
        const QJsonObject paid = byChangedColumns(message(&m_sentA), kFirstLine);
        const QStringList paidOnA = heldHere();
        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        hear(paid, kFromA);
        QCOMPARE(heldHere(), paidOnA);
        QCOMPARE(scalar(QStringLiteral("SELECT receipt_uuid FROM receipt_item WHERE uuid = ?"), {dish}).toString(), kReceipt);
        QCOMPARE(lateOrders(), QStringList{});
    }

    // A moved a dish into the bill from another receipt of the order and took the bill with both,
    // fiscalised; B, put back on a copy, still holds the dish where it was. A's message carries the
    // dish by its changed columns: B keeps that settling out, its lines here not coming to it. The
    // back office then answers the bill whole as A paid it: B takes it, the dish within, as the
    // register sold it.
    void aBillFiscalisedElsewhereIsCompletedFromTheBackOffice()
    {
        const QString other = TestSupport::fixtureUuid('r', 3);
        const QString dish = TestSupport::fixtureUuid('l', 3);
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            QVERIFY(addReceipt(other));
            QVERIFY(addLine(dish, other, SideDish, 10000, 1));
        }
        useA();
        env().terminalUuid.set(QStringLiteral("aaaa"));
        QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET receipt_uuid = ? WHERE uuid = ?"), {kReceipt, dish}));
        payHereAs(QStringLiteral("aaaa"), QDateTime::currentSecsSinceEpoch());
        const QJsonObject paid = message(&m_sentA);
        const QStringList paidOnA = heldHere();

        useB();
        env().terminalUuid.set(QStringLiteral("bbbb"));
        hear(byChangedColumns(paid, dish), kFromA);
        deliver(QStringLiteral("back office"), paid);
        QCOMPARE(heldHere(), paidOnA);
    }

    // A made the bill of two dishes; B took it as A had sent it and
    // fiscalised it; A, not knowing, added two more. The back office's answer
    // to A carries B's paid receipt with A's own first dishes as B sent them
    // back, and no line of B's own: B's payment and fiscal record settle the
    // receipt on A, A's late dishes leave it, and A holds B's version,
    // payment and document. So also where A added them in the second its
    // first dishes were made and the back office answers every line, in key
    // order, the first one a paid dish; and where B added a dish of its own
    // in that second too, which A's recalculation queued again after A's.
    void thePayersVersionOfOwnLinesSettlesOverTheBackOffice_data()
    {
        QTest::addColumn<bool>("sameSecond");
        QTest::addColumn<bool>("payersDish");
        QTest::newRow("dishes added later") << false << false;
        QTest::newRow("dishes added in the same second, every line answered") << true << false;
        QTest::newRow("the payer's dish of that second queued again here") << true << true;
    }

    void thePayersVersionOfOwnLinesSettlesOverTheBackOffice()
    {
        QFETCH(bool, sameSecond);
        QFETCH(bool, payersDish);
        const QString payersLine = QStringLiteral("0b000000-0000-4000-8000-000000000001");
        const qint64 paidAt = QDateTime::currentSecsSinceEpoch() - 30;
        const QString secondLine = QStringLiteral("00000000-0000-4000-8000-000000000001");
        for (const QString &path : {m_pathA, m_pathB}) {
            use(path);
            QVERIFY(addLine(secondLine, kReceipt, Dish, 20000, 1));
        }
        useA();
        queueRecord<ReceiptItem>(kFirstLine);
        queueRecord<ReceiptItem>(secondLine);
        message(&m_sentA);
        useB();
        if (payersDish)
            QVERIFY(addLine(payersLine, kReceipt, Dish, 20000, 1));
        payHereAs(QStringLiteral("bbbb"), paidAt);
        useA();
        env().terminalUuid.set(QStringLiteral("aaaa"));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(answerTexts(dispatch(QStringLiteral("create_receipt_item"), {{"id", int(SideDish)}, {"qty", 1}}))
                         .value(0),
                     QStringLiteral("false"));
        }
        const QJsonArray late = message(&m_sentA).value(QStringLiteral("receipt_item")).toArray();
        QCOMPARE(late.size(), 2);
        // Made, as A's clock tells it, in the second of its first dishes.
        const qint64 madeAt = scalar(QStringLiteral("SELECT created_at FROM receipt_item WHERE uuid = ?"), {kFirstLine}).toLongLong();
        if (sameSecond) {
            QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET created_at = ? WHERE uuid NOT IN (?, ?)"),
                         {madeAt, kFirstLine, secondLine}));
        }
        if (payersDish) {
            // Heard after A's dishes, its figures queued again here as a recalculation does.
            QVERIFY(addLine(payersLine, kReceipt, Dish, 20000, 1, {{QStringLiteral("created_at"), madeAt}}));
            ReceiptItem figures;
            figures.uuid = payersLine;
            figures.created_at = madeAt;
            figures.set_total(20000);
            figures.set_updated_at(QDateTime::currentSecsSinceEpoch());
            QVERIFY(TestSupport::waitFor(env().syncModel.insertV2(QList<ReceiptItem>{figures})));
            for (const QString &path : {m_pathB, m_pathA}) {
                use(path);
                QVERIFY(exec(QStringLiteral("UPDATE receipt_item SET created_at = ? WHERE uuid = ?"), {madeAt, payersLine}));
            }
        }
        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        for (const QString &path : {m_pathB, m_pathA}) {
            use(path);
            env().terminalUuid.set(path == m_pathA ? QStringLiteral("aaaa") : QStringLiteral("bbbb"));
            if (sameSecond && path == m_pathA) {
                for (const QJsonValue &value : late) {
                    // As the back office last touched it.
                    QJsonObject line = value.toObject();
                    line.insert(QStringLiteral("updated_at"), line.value(QStringLiteral("updated_at")).toInteger() + 1);
                    line.insert(QStringLiteral("created_at"), madeAt);
                    office.put(QStringLiteral("receipt_item"), line);
                }
            }
            connectToOffice(office);
            QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
            TestSupport::settlePoolWork();
            core().syncDBService()->stop();
        }
        useB();
        const QStringList paid = heldHere();
        useA();
        QCOMPARE(heldHere(), paid);
        QCOMPARE(paid.filter(QStringLiteral("pay-bbbb")),
                 QStringList{QStringLiteral("pay-bbbb|%1").arg(payersDish ? 60000 : 40000)});
    }

    // A took the bill first, B a second later, and both reached the back office. A is then put
    // back on a copy of its database taken before it paid, its dish still waiting in the queue:
    // the back office's answer carries A's version, paid at 200,00, with both payments. The paid
    // total is weighed against the payments of the terminal whose version stands, not against
    // both: the copy takes the receipt as A holds it, and nothing is kept aside.
    void aCopyBeforeAPaymentTakesThePaidTwiceVersion()
    {
        const QString copy = m_pathA + QStringLiteral(".copy");
        useA();
        env().terminalUuid.set(QStringLiteral("aaaa"));
        queueRecord<ReceiptItem>(kFirstLine);
        QVERIFY(exec(QStringLiteral("VACUUM INTO ?"), {copy}));
        const qint64 paidAt = QDateTime::currentSecsSinceEpoch() - 30;
        payHereAs(QStringLiteral("aaaa"), paidAt);
        useB();
        payHereAs(QStringLiteral("bbbb"), paidAt + 1);
        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        const auto exchangeAs = [&](const QString &path, const QString &terminal) {
            use(path);
            env().terminalUuid.set(terminal);
            connectToOffice(office);
            QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
            TestSupport::settlePoolWork();
            core().syncDBService()->stop();
        };
        for (const QString &path : {m_pathA, m_pathB, m_pathA, m_pathB}) {
            exchangeAs(path, path == m_pathA ? QStringLiteral("aaaa") : QStringLiteral("bbbb"));
            if (QTest::currentTestFailed())
                return;
        }
        useA();
        const QStringList version = heldHere();
        QVERIFY2(version.contains(QStringLiteral("1|1|20000|0|0")), qPrintable(version.join('\n')));
        QCOMPARE(version.filter(QStringLiteral("pay-")).size(), 2);

        TestSupport::LogCapture log;
        exchangeAs(copy, QStringLiteral("aaaa"));
        QCOMPARE(keptAside(log).join('\n'), QString());
        QCOMPARE(heldHere().join('\n'), version.join('\n'));
        QCOMPARE(rows(QStringLiteral("SELECT is_paid || '|' || is_closed FROM `order` WHERE uuid = '%1'").arg(kOrder)),
                 QStringList{QStringLiteral("1|1")});
        useA();
    }

    // B made a second receipt of the order while away from the back office; A heard it from B,
    // gave it a 5 % discount and reached the back office first, with the columns it changed alone;
    // B's whole receipt, older, came after. A copy of A taken before it heard B, which never hears
    // B again, takes the receipt whole from the back office.
    void aReceiptChangedBeforeItsMakerReachedTheBackOffice()
    {
        const QString second = TestSupport::fixtureUuid('r', 2);
        const QString copy = m_pathA + QStringLiteral(".copy");
        useA();
        QVERIFY(exec(QStringLiteral("VACUUM INTO ?"), {copy}));
        useB();
        QVERIFY(addReceipt(second));
        queueRecord<Receipt>(second);
        const QJsonObject fromB = message(&m_sentB);
        useA();
        hear(fromB, kFromB);
        Receipt discount;
        discount.uuid = second;
        discount.set_discount_base_percent(500);
        discount.set_updated_at(scalar(QStringLiteral("SELECT updated_at FROM receipt WHERE uuid = ?"), {second}).toLongLong() + 1);
        QVERIFY(TestSupport::waitFor(env().syncModel.insertV2(QList<Receipt>{discount})));
        SyncDbBackOffice office;
        QVERIFY(office.port() != 0);
        TestSupport::LogCapture log;
        for (const QString &path : {m_pathA, m_pathB, copy}) {
            use(path);
            env().terminalUuid.set(path == m_pathB ? QStringLiteral("bbbb") : QStringLiteral("aaaa"));
            connectToOffice(office);
            QVERIFY(TestSupport::waitFor(core().syncDBService()->update(), 30000));
            TestSupport::settlePoolWork();
            core().syncDBService()->stop();
        }
        QCOMPARE(keptAside(log).join('\n'), QString());
        QCOMPARE(rows(QStringLiteral("SELECT shift_uuid || '|' || order_uuid || '|' || type || '|' || discount_base_percent "
                                     "FROM receipt WHERE uuid = '%1'")
                          .arg(second)),
                 QStringList{QStringLiteral("%1|%2|full|500").arg(kShift, kOrder)});
        useA();
    }

    // B took the bill it knew; A had added a dish on another receipt of the
    // order, which the back office answers back as A sent it beside B's paid
    // bill: nobody paid that receipt, so the order stays open on A.
    void anOrderStaysOpenWithAReceiptNobodyPaid()
    {
        const QString other = TestSupport::fixtureUuid('r', 2);
        const QString line = TestSupport::fixtureUuid('l', 2);
        useA();
        QVERIFY(addReceipt(other));
        QVERIFY(addLine(line, other, SideDish, 10000, 1));
        queueRecord<ReceiptItem>(line);
        const QJsonArray added = message(&m_sentA).value(QStringLiteral("receipt_item")).toArray();
        QCOMPARE(added.size(), 1);
        payOnB();
        QJsonObject answer = message(&m_sentB);
        QJsonArray lines = answer.value(QStringLiteral("receipt_item")).toArray();
        lines.append(added.first());
        answer.insert(QStringLiteral("receipt_item"), lines);
        useA();
        deliver(QStringLiteral("back office"), answer);
        QCOMPARE(scalar(QStringLiteral("SELECT is_paid FROM receipt WHERE uuid = ?"), {kReceipt}).toInt(), 1);
        QCOMPARE(rows(QStringLiteral("SELECT ifnull(is_paid, 0) || '|' || ifnull(is_closed, 0) FROM `order` WHERE uuid = '%1'")
                          .arg(kOrder)),
                 QStringList{QStringLiteral("0|0")});
    }
};

QTEST_GUILESS_MAIN(TestReceivedRows)
#include "tst_receivedrows.moc"
