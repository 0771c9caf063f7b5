#include "KassatkaStandin.h"
#include "pages/shiftpage/ReceiptAmountViewModel.h"
#include "services/printing/documents/XReportDocument.h"
#include "services/mqtt/MqttClient.h"
#include "services/mqtt/MqttSyncDBService.h"
#include "services/received/LateOrders.h"
#include "core/MoneyFormatter.h"
#include "services/syncDB/HttpSyncDBService.h"
#include "support/BuildPaths.h"
#include "support/CrashChild.h"
#include "support/DbTestSupport.h"
#include "support/KeptAsideWatch.h"
#include "support/LedgerAcquiringService.h"
#include "support/MosquittoBroker.h"
#include "support/PaymentCrashScenario.h"
#include "support/PointBroker.h"
#include "support/PointKeys.h"
#include "support/PointFiles.h"
#include "support/PrintedLines.h"
#include "support/SyncDbBackOffice.h"
#include "support/TerminalTurns.h"
#include "support/TestSupport.h"
#include "support/TwoTerminalPoint.h"

#include <QDateTime>
#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace PaymentCrashScenario;

namespace {

// A tea of the bar's legal entity, which the bar terminal adds late.
constexpr int kTea = 10;
// The bar terminal's own order: one receipt of 7,00 on the bar's register, the sum of the hall's receipt there.
const QString kBarOrder = QStringLiteral("0d000000-0000-4000-8000-0000000000c2");
const QString kBarReceipt = QStringLiteral("c0000000-0000-4000-8000-0000000000c3");
// What the back office sends that no terminal can write: an order without its shift.
const QString kBadOrder = QStringLiteral("0d000000-0000-4000-8000-0000000000ff");

using PrintedLines::money;
using PrintedLines::tableSum;

using TwoTerminalPoint::figure;

} // namespace

// A short day of a point with a hall terminal and a bar terminal, each on its
// own point database, both exchanging with one back office, the bar also
// hearing the hall over the point's broker, and selling on the same two
// Kassatka registers (the bar's is shared). The bar joins the hall's general
// shift; it adds a tea and a 10 % discount to an order while the hall, not
// knowing it, pays it half by card; the hall is killed once the bar's
// register answered and pays again from its point database; the bar sells an
// order of its own in cash, of the same sum on the shared register, and is
// killed the same way; the back office answers an order without its shift.
// The terminals take turns in this process, each core on its own home, as
// the crash children do. Once both have settled, the shift page, the X
// report, the fiscal documents, the stored payments and the back office agree
// to the kopeck on both terminals, the paid receipts are as they were paid,
// one general shift is open, each receipt has one register document, and no
// row version was queued twice.
class TestTwoTerminalDay : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_hall;
    std::unique_ptr<QTemporaryDir> m_bar;
    QTemporaryDir *m_home = nullptr;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<QJSEngine> m_js;
    QJSValue m_callback;
    HttpSyncDBService *m_exchange = nullptr;
    const qint64 m_shiftOpenedAt = QDateTime::currentSecsSinceEpoch() - 3600;

    // Each home's point database.
    QMap<const QTemporaryDir *, QString> m_databases;

    TestSupport::MosquittoBroker m_broker;
    KassatkaStandin m_hallRegister;
    KassatkaStandin m_barRegister;
    // Each test its own, so that no test answers with another's rows.
    std::unique_ptr<SyncDbBackOffice> m_office;

    QSqlDatabase db() const { return m_core->services().dbService->connection(); }
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const
    {
        return DbTestSupport::scalar(db(), sql, values);
    }
    QStringList rows(const QString &sql) const { return DbTestSupport::rows(db(), sql); }
    QStringList registers() const { return {m_hallRegister.baseUrl(), m_barRegister.baseUrl()}; }
    QString ledger() const { return m_home->path() + QStringLiteral("/ledger.txt"); }

    // The terminal of that home, as its cashier left it, exchanging with the back office.
    void open(QTemporaryDir *home)
    {
        m_home = home;
        DbTestSupport::useTemporaryHome(*home);
        m_core = std::make_unique<AppCore>();
        enter(*m_core, registers());
        m_core->services().userAccessService->setServiceMenuOpen(true);
        m_js = std::make_unique<QJSEngine>();
        m_js->globalObject().setProperty(QStringLiteral("answers"), m_js->newArray());
        m_callback = m_js->evaluate(QStringLiteral("(function() { answers.push(Array.prototype.slice.call(arguments)); })"));
        m_exchange = PointFiles::exchangeWith(*m_core, m_office->port());
        m_databases.insert(home, db().databaseName());
    }
    void close() { TerminalTurns::stop(m_core, m_js, m_callback); }

    // A flow dispatched as the screen does; its answers as texts.
    QStringList dispatch(const QString &name, const QJsonObject &args = {})
    {
        return TerminalTurns::dispatch(*m_core, *m_js, m_callback, name, args);
    }

    // The payment page's payment of the order held, through a card terminal booking in this home's ledger.
    QStringList payHere(const QJsonObject &args)
    {
        LedgerAcquiringService acquiring({SellFixtures::Card});
        acquiring.setLedgerFile(ledger());
        QObject::connect(&acquiring, &IAcquiringService::request, &acquiring,
                         [this](const QString &, const QString &, std::function<void(bool)> answer) {
                             answer(answerFromLedger(db(), ledger()));
                         });
        return PaymentCrashScenario::pay(*m_core, &acquiring, args);
    }

    // What the terminal of that home, closed now, has queued, as its message to its peers carries it.
    QJsonObject queuedAt(const QTemporaryDir *home) const
    {
        const QString connection = QStringLiteral("queued-elsewhere");
        QJsonObject content;
        {
            const QSqlDatabase other = DbTestSupport::openFile(connection, m_databases.value(home));
            qlonglong sent = 0;
            content = PointFiles::queuedAfter(other, &sent);
        }
        DbTestSupport::closeConnection(connection);
        return content;
    }

    // One exchange with the back office, to its end.
    bool exchange() { return TerminalTurns::exchange(m_exchange); }

    // The point's references, shift and the order both terminals hold; a tea the bar sells; the
    // two registers as the point's rows, which every reload of the registers lists again.
    bool seedPoint(const QSqlDatabase &db) const
    {
        return TwoTerminalPoint::seedRegistersAndCashier(db, registers()) && TwoTerminalPoint::seedTea(db, kTea);
    }

    // The bar's own order, which only the bar holds at first.
    static bool seedBarOrder(const QSqlDatabase &db)
    {
        SellFixtures::LineRow line;
        line.uuid = kBarReceipt + QStringLiteral("-line");
        line.receipt = kBarReceipt;
        line.price = line.total = line.menuPrice = 700;
        return SellFixtures::exec(db, QStringLiteral("INSERT INTO `order` (uuid, number, shift_uuid, created_at, updated_at) "
                                                     "VALUES (?, 2, ?, 1700000002, 1700000002)"),
                                  {kBarOrder, kShift})
            && SellFixtures::exec(db,
                                  QStringLiteral("INSERT INTO receipt (uuid, order_uuid, shift_uuid, legal_entity_id, taxation, "
                                                 "type, created_at, updated_at) VALUES (?, ?, ?, ?, 'usn', 'full', 1700000200, "
                                                 "1700000200)"),
                                  {kBarReceipt, kBarOrder, kShift, kLegalEntityB})
            && SellFixtures::addLine(db, line);
    }

    bool seedHome(QTemporaryDir *home, bool bar)
    {
        open(home);
        // The hall opened the day's general shift an hour ago; the bar is to join it.
        const bool seeded = seedPoint(db())
            && SellFixtures::exec(db(), QStringLiteral("UPDATE shift SET created_at = ?"), {m_shiftOpenedAt})
            && (!bar || (seedBarOrder(db()) && SellFixtures::exec(db(), QStringLiteral("DELETE FROM shift"))));
        close();
        return seeded;
    }

    // The paid receipts as the guest was charged: their lines, totals, payments and fiscal records.
    QStringList paidReceipts() const { return paidSales() + fiscalRecords(); }
    QStringList fiscalRecords() const
    {
        return rows(QStringLiteral("SELECT receipt_uuid, kkt_doc_number, kkt_total FROM receipt_fiscal ORDER BY receipt_uuid"));
    }
    QStringList paidSales() const
    {
        return rows(QStringLiteral("SELECT r.uuid, r.is_paid, r.is_fiscal, r.total_amount, ifnull(r.discount_amount, 0), "
                                   "ifnull(r.deleted_at, 0) FROM receipt r WHERE r.is_paid = 1 ORDER BY r.uuid"))
            + rows(QStringLiteral("SELECT i.uuid, i.price, printf('%.3f', i.quantity), i.total, ifnull(i.discount_receipt, 0) "
                                  "FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid WHERE r.is_paid = 1 "
                                  "AND ifnull(i.deleted_at, 0) = 0 ORDER BY i.uuid"))
            + rows(QStringLiteral("SELECT p.uuid, p.payment_type_id, p.amount FROM receipt_payment p "
                                  "WHERE ifnull(p.deleted_at, 0) = 0 ORDER BY p.uuid"));
    }

    // One open general shift, one fiscal record per paid receipt, and no row version queued twice.
    void checkOneOfEach()
    {
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM shift WHERE type = 'general' AND ifnull(closed_at, 0) = 0"))
                     .toInt(),
                 1);
        QCOMPARE(rows(QStringLiteral("SELECT r.uuid, COUNT(f.uuid) FROM receipt r LEFT JOIN receipt_fiscal f "
                                     "ON f.receipt_uuid = r.uuid WHERE r.is_paid = 1 GROUP BY r.uuid ORDER BY r.uuid")),
                 (QStringList{kReceiptA + QStringLiteral("|1"), kReceiptB + QStringLiteral("|1"),
                              kBarReceipt + QStringLiteral("|1")}));
        QCOMPARE(rows(QStringLiteral("SELECT name, entity_uuid, COUNT(*) FROM sync GROUP BY name, entity_uuid, body "
                                     "HAVING COUNT(*) > 1")),
                 QStringList{});
        figure(QStringLiteral("queued: %1 rows, %2 row versions")
                   .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE name <> 'kkt'")).toInt())
                   .arg(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT name, entity_uuid, body FROM sync "
                                              "WHERE name <> 'kkt')"))
                            .toInt()));
    }

    qint64 paid(const QString &type) const
    {
        return scalar(QStringLiteral("SELECT COALESCE(SUM(p.amount), 0) FROM receipt_payment p JOIN payment_type t "
                                     "ON t.id = p.payment_type_id JOIN receipt r ON r.uuid = p.receipt_uuid "
                                     "WHERE ifnull(p.deleted_at, 0) = 0 AND r.is_paid = 1 AND t.type = ?"),
                      {type})
            .toLongLong();
    }

    // The terminal's figures of the shift, each checked against its stored payments; printed for the record.
    qint64 checkFigures(const QString &terminal)
    {
        const qint64 cash = paid(QStringLiteral("cash"));
        const qint64 card = paid(QStringLiteral("cashless"));
        const qint64 payments = cash + card;
        const qint64 fiscal = scalar(QStringLiteral("SELECT COALESCE(SUM(f.kkt_total), 0) FROM receipt_fiscal f "
                                                    "JOIN receipt r ON r.uuid = f.receipt_uuid WHERE r.type = 'full'"))
                                  .toLongLong();
        const qint64 page = TwoTerminalPoint::shiftPageRevenue(m_core->env(), kShift);
        Printing::XReportDocument report(kShift, m_core->env());
        const QFuture<void> gathered = report.init();
        [&] { QVERIFY(TestSupport::waitFor(gathered, 30000)); }();
        const QStringList printed = PrintedLines::of(report);
        figure(QStringLiteral("%1: payments %2 (cash %3, card %4), fiscal documents %5, shift page %6, "
                                            "X report: revenue %7, cash %8, cashless %9")
                                 .arg(terminal, money(payments), money(cash), money(card), money(fiscal), money(page),
                                      tableSum(printed, QStringLiteral("ИТОГО ВЫРУЧКА")),
                                      tableSum(printed, QStringLiteral("Приход наличными")),
                                      tableSum(printed, QStringLiteral("Приход безналичными"))));
        [&] {
            QCOMPARE(money(fiscal), money(payments));
            QCOMPARE(money(page), money(payments));
            QCOMPARE(tableSum(printed, QStringLiteral("ИТОГО ВЫРУЧКА")), money(payments));
            QCOMPARE(tableSum(printed, QStringLiteral("Приход наличными")), money(cash));
            QCOMPARE(tableSum(printed, QStringLiteral("Приход безналичными")), money(card));
        }();
        return payments;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::enterTestMode();
        if (!TestSupport::MosquittoBroker::available())
            QSKIP("mosquitto is not installed");
        QVERIFY(TwoTerminalPoint::startPoint(m_broker, m_hallRegister, m_barRegister));
    }

    void init()
    {
        m_office = std::make_unique<SyncDbBackOffice>();
        QVERIFY(m_office->port() != 0);
    }

    void cleanup() { close(); }

    void aDayOnTwoTerminals()
    {
        const KeptAsideWatch keptAside;
        m_hall = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        m_bar = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        QVERIFY(m_hall->isValid() && m_bar->isValid());
        QVERIFY(seedHome(m_hall.get(), false));
        QVERIFY(seedHome(m_bar.get(), true));

        // The bar starts without a shift: its exchange brings the hall's open general shift, which
        // it takes; opening one then opens no second, and the opening joins the hall's.
        m_office->put(QStringLiteral("shift"), QJsonObject{{"uuid", kShift}, {"type", "general"}, {"number", 1},
                                                          {"is_fiscal", true}, {"created_at", m_shiftOpenedAt},
                                                          {"updated_at", m_shiftOpenedAt}});
        open(m_bar.get());
        m_core->env()->generalShift.set(Shift());
        QVERIFY(exchange());
        QCOMPARE(m_core->env()->generalShift.value().uuid, kShift);
        const auto openShift = [this] {
            return dispatch(QStringLiteral("open_shift"), {{"open_date", QDateTime::currentSecsSinceEpoch()}});
        };
        QCOMPARE(openShift(), (QStringList{QStringLiteral("Невозможно открыть смену!"), QStringLiteral("Общая смена уже открыта")}));
        m_core->env()->generalShift.set(Shift());
        QCOMPARE(openShift(), (QStringList{QStringLiteral("false"), QString::number(m_shiftOpenedAt)}));
        QCOMPARE(m_core->env()->generalShift.value().uuid, kShift);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM shift")).toInt(), 1);

        // The bar adds a tea and 10 % to the order and sends them to the back office.
        QCOMPARE(dispatch(QStringLiteral("create_receipt_item"), {{"id", kTea}, {"qty", 1}}).value(0),
                 QStringLiteral("false"));
        QCOMPARE(dispatch(QStringLiteral("change_free_discount_receipt"), {{"type", "percent"}, {"value", 10}}),
                 QStringList{});
        const QString tea = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE menu_id = ?"), {kTea}).toString();
        QVERIFY(exchange());
        QCOMPARE(m_office->row(QStringLiteral("receipt_item"), tea).value(QStringLiteral("receipt_uuid")).toString(), kReceiptB);
        QCOMPARE(m_office->row(QStringLiteral("receipt"), kReceiptB).value(QStringLiteral("discount_base_percent")).toInt(), 1000);
        close();

        // Meanwhile the hall pays the order half by card and is killed once the bar's register
        // answered, before the document is stored; restarted on its point database, it pays again.
        QString output;
        QVERIFY2(CrashChild::run(BuildPaths::paymentCrashChild(), m_hall->path(), QStringLiteral("registered:fiscal#2"),
                                 QStringLiteral("card"), &output, QString(),
                                 {{QStringLiteral("ZT4_KASSATKA_URLS"), registers().join(QLatin1Char('|'))}}),
                 qPrintable(output));
        open(m_hall.get());
        // The hall's messages name it as its payments do.
        const QString hallSender = QStringLiteral("tr-") + m_core->env()->terminalUuid.value();
        QCOMPARE(payHere(payment(true)), QStringList{});
        const QStringList paidByHall = paidReceipts();
        const QStringList soldByHall = paidSales();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM receipt_fiscal")).toInt(), 2);
        // The bar's late tea and discount reach the hall with its exchange and change nothing paid:
        // the tea, which the hall's payment did not take, is an open order of its own, the same one
        // on both terminals.
        QVERIFY(exchange());
        QCOMPARE(paidReceipts(), paidByHall);
        const QString teaOrder = LateOrders::orderFor(LateOrders::receiptFor(kReceiptB));
        const auto teaHeldIn = [&] {
            return rows(QStringLiteral("SELECT o.uuid, ifnull(o.is_paid, 0) FROM receipt_item i JOIN receipt r ON r.uuid = i.receipt_uuid "
                                       "JOIN `order` o ON o.uuid = r.order_uuid WHERE i.uuid = '%1' AND i.deleted_at IS NULL")
                            .arg(tea));
        };
        QCOMPARE(teaHeldIn(), QStringList{teaOrder + QStringLiteral("|0")});
        close();

        // The bar hears of the payment from the hall over the point's broker: its tea leaves the
        // paid receipt for the order the hall made of it, and its user is told once of the discount
        // the payment overrode, whichever road brings the payment again. It then sells its own order in cash; the
        // back office meanwhile answers an order no terminal can write.
        m_office->answerExtraRows(QStringLiteral("order"),
                                 QJsonArray{QJsonObject{{"uuid", kBadOrder}, {"number", 99}, {"updated_at", 1700000500}}});
        open(m_bar.get());
        MqttSyncDBService *peers = m_core->mqttSyncDBService();
        PointBroker::join(*m_core->env(), peers, m_broker);
        // The hall signs as the terminal whose payments its message carries.
        PointKeys::Peer hallKey(hallSender.mid(3));
        QVERIFY(PointKeys::meet(*m_core->env(), peers, *m_office, hallKey));
        MqttClient hall;
        QVERIFY(PointBroker::connectPeer(hall, m_broker));
        QVERIFY(QTest::qWaitFor([&] { return peers->isConnected(); }, 30000));
        QSignalSpy toldByPeers(peers, &MqttSyncDBService::push);
        QSignalSpy toldByOffice(m_exchange, &HttpSyncDBService::push);
        const QJsonObject fromHall{{"from", hallSender}, {"content", queuedAt(m_hall.get())}};
        // The peers carry the sale, its fiscal records with its payments.
        const bool heard = PointBroker::publishUntil(hall, hallKey.seal(fromHall), [&] {
            return scalar(QStringLiteral("SELECT receipt_uuid FROM receipt_item WHERE uuid = ? AND deleted_at IS NULL"), {tea})
                       .toString()
                    == LateOrders::receiptFor(kReceiptB)
                && paidSales() == soldByHall;
        });
        QVERIFY2(heard, qPrintable(paidSales().join(QLatin1Char('\n'))));
        QVERIFY(exchange());
        QCOMPARE(paidReceipts(), paidByHall);
        // No passing word: the tea's order stays on screen until the cashier has read of it.
        QCOMPARE(toldByPeers.size() + toldByOffice.size(), 0);
        QCOMPARE(teaHeldIn(), QStringList{teaOrder + QStringLiteral("|0")});
        const QString teaNumber = scalar(QStringLiteral("SELECT number FROM `order` WHERE uuid = ?"), {teaOrder}).toString();
        const qint64 teaSum = scalar(QStringLiteral("SELECT total FROM receipt_item WHERE uuid = ?"), {tea}).toLongLong();
        QTRY_COMPARE_WITH_TIMEOUT(m_core->lateOrderNotice()->text(),
                                  QStringLiteral("Заказ №%1: Чай ×1 на %2 ₽. Добавлено к заказу №1 после его оплаты. "
                                                 "Оплатите заказ или удалите его с причиной")
                                      .arg(teaNumber, MoneyFormatter().formatMoney(teaSum)),
                                  30000);
        close();

        // The bar sells its own order in cash and is killed once the shared register answered;
        // restarted, it pays again: the register's last document is its own, not the hall's of the
        // same sum, and no second one is made.
        QVERIFY2(CrashChild::run(BuildPaths::paymentCrashChild(), m_bar->path(), QStringLiteral("registered:fiscal"),
                                 QStringLiteral("order-cash"), &output, QString(),
                                 {{QStringLiteral("ZT4_KASSATKA_URLS"), registers().join(QLatin1Char('|'))},
                                  {QStringLiteral("ZT4_PAY_ORDER"), kBarOrder},
                                  {QStringLiteral("ZT4_PAY_CASH"), QStringLiteral("700")}}),
                 qPrintable(output));
        QCOMPARE(m_barRegister.requests(QStringLiteral("Complex")).size(), 2);
        open(m_bar.get());
        QStringList asked;
        connect(m_core.get(), &AppCore::request, this,
                [&asked](const QString &title, const QString &, std::function<void(bool)> answer) {
                    asked << title;
                    // The cashier sees the register's document: it was printed.
                    answer(true);
                });
        Order barOrder;
        barOrder.uuid = kBarOrder;
        barOrder.number = 2;
        barOrder.shift_uuid = kShift;
        barOrder.updated_at = 1700000002;
        m_core->env()->order.set(barOrder);
        QCOMPARE(payHere(paymentOf(700, 0)), QStringList{});
        figure(QStringLiteral("the bar's sale paid again after its kill: %1 questions %2").arg(asked.size()).arg(asked.join(QLatin1Char('|'))));
        QCOMPARE(m_barRegister.requests(QStringLiteral("Complex")).size(), 2);
        const QStringList paidAtTheBar = paidReceipts();

        // Both settle: each exchanges until nothing waits, the bad row never stopping an exchange.
        for (int round = 0; round < 3; ++round) {
            QVERIFY(exchange());
            close();
            open(round % 2 == 0 ? m_hall.get() : m_bar.get());
            QVERIFY(exchange());
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE uuid = ?"), {kBadOrder}).toInt(), 0);
        m_office->answerExtraRows(QStringLiteral("order"), QJsonArray{});

        // The bar's figures, then the hall's, and the back office's.
        // The registers' states, read as the terminal started, may wait for the next exchange; nothing else.
        const QStringList left =
            rows(QStringLiteral("SELECT name, entity_uuid, body FROM sync WHERE is_sync = 0 AND name <> 'kkt'"));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        QCOMPARE(teaHeldIn(), QStringList{teaOrder + QStringLiteral("|0")});
        const QStringList atTheBar = paidReceipts();
        for (const QString &row : paidByHall + paidAtTheBar)
            QVERIFY2(atTheBar.contains(row), qPrintable(row));
        const qint64 barTakings = checkFigures(QStringLiteral("bar terminal"));
        checkOneOfEach();
        close();
        open(m_hall.get());
        QVERIFY(exchange());
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM sync WHERE is_sync = 0 AND name <> 'kkt'")).toInt(), 0);
        QCOMPARE(paidReceipts(), atTheBar);
        QCOMPARE(teaHeldIn(), QStringList{teaOrder + QStringLiteral("|0")});
        const qint64 hallTakings = checkFigures(QStringLiteral("hall terminal"));
        checkOneOfEach();
        QCOMPARE(hallTakings, barTakings);
        QCOMPARE(hallTakings, 1700);

        qint64 atTheOffice = 0;
        for (const QJsonObject &row : m_office->rows(QStringLiteral("receipt_payment"))) {
            if (row.value(QStringLiteral("deleted_at")).toInteger() == 0)
                atTheOffice += row.value(QStringLiteral("amount")).toInteger();
        }
        qint64 fiscalAtTheOffice = 0;
        for (const QJsonObject &row : m_office->rows(QStringLiteral("receipt_fiscal")))
            fiscalAtTheOffice += row.value(QStringLiteral("kkt_total")).toInteger();
        qint64 linesAtTheOffice = 0;
        for (const QJsonObject &row : m_office->rows(QStringLiteral("receipt_item"))) {
            const QJsonObject receipt = m_office->row(QStringLiteral("receipt"), row.value(QStringLiteral("receipt_uuid")).toString());
            if (row.value(QStringLiteral("deleted_at")).toInteger() == 0 && receipt.value(QStringLiteral("is_paid")).toBool())
                linesAtTheOffice += row.value(QStringLiteral("total")).toInteger();
        }
        figure(QStringLiteral("back office: payments %1, fiscal records %2, paid receipts' lines %3")
                   .arg(money(atTheOffice), money(fiscalAtTheOffice), money(linesAtTheOffice)));
        QCOMPARE(atTheOffice, hallTakings);
        QCOMPARE(fiscalAtTheOffice, hallTakings);
        QCOMPARE(linesAtTheOffice, hallTakings);
        for (const QString &receipt : {kReceiptA, kReceiptB, kBarReceipt}) {
            QCOMPARE(m_office->row(QStringLiteral("receipt"), receipt).value(QStringLiteral("total_amount")).toInteger(),
                     scalar(QStringLiteral("SELECT total_amount FROM receipt WHERE uuid = ?"), {receipt}).toLongLong());
        }

        // What was kept aside is explained: the back office's order without its shift, and the
        // bar's late tea, which neither the hall nor the back office takes into the receipt the
        // hall was paid; nothing else of either terminal reads as hostile.
        const auto explained = [&tea](const QString &line) {
            return (line.contains(kBadOrder) && line.contains(QLatin1String("a new row without shift_uuid")))
                || (line.contains(tea) && line.contains(QLatin1String("adds a line to a receipt paid here")));
        };
        for (const QString &line : keptAside.lines())
            QVERIFY2(explained(line), qPrintable(line));
        for (const QString &line : m_office->refusals())
            QVERIFY2(explained(line), qPrintable(line));

        // One register document per receipt: the hall's register sold once, the shared bar's twice.
        QCOMPARE(m_hallRegister.requests(QStringLiteral("Complex")).size(), 1);
        QCOMPARE(m_barRegister.requests(QStringLiteral("Complex")).size(), 2);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(DISTINCT kkt_doc_number) FROM receipt_fiscal WHERE receipt_uuid IN (?, ?)"),
                        {kReceiptB, kBarReceipt})
                     .toInt(),
                 2);
    }

    // The bar adds a tea to the order both hold, as a new receipt of its legal entity or as a
    // line of the receipt it already has there, and its change gets out, by the point's broker or
    // the back office; meanwhile the hall, not knowing it, pays the order and closes it; the bar
    // never comes back. The hall holds the tea as an open order of its own, its notice names the
    // tea and its sum, the close names that order, and once the cashier pays it or removes it with
    // a cause the day closes, no payment nobody owes taken.
    void aTerminalGoneForGoodLeavesItsSaleAsAnOrder_data()
    {
        QTest::addColumn<bool>("newReceipt");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("paid");
        QTest::newRow("a receipt, broker, paid") << true << "broker" << true;
        QTest::newRow("a receipt, back office, removed") << true << "back office" << false;
        QTest::newRow("a receipt, back office, paid") << true << "back office" << true;
        QTest::newRow("a line, broker, paid") << false << "broker" << true;
        QTest::newRow("a line, broker, removed") << false << "broker" << false;
    }

    void aTerminalGoneForGoodLeavesItsSaleAsAnOrder()
    {
        QFETCH(bool, newReceipt);
        QFETCH(QString, road);
        QFETCH(bool, paid);
        m_hall = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        m_bar = std::make_unique<QTemporaryDir>(DbTestSupport::temporaryDirTemplate());
        QVERIFY(m_hall->isValid() && m_bar->isValid());
        m_office->put(QStringLiteral("shift"), QJsonObject{{"uuid", kShift}, {"type", "general"}, {"number", 1},
                                                          {"is_fiscal", true}, {"created_at", m_shiftOpenedAt},
                                                          {"updated_at", m_shiftOpenedAt}});
        for (QTemporaryDir *home : {m_hall.get(), m_bar.get()}) {
            QVERIFY(seedHome(home, false));
            // Without a receipt of the bar's legal entity, its tea makes one.
            if (newReceipt) {
                open(home);
                QVERIFY(SellFixtures::exec(db(), QStringLiteral("DELETE FROM receipt_item WHERE receipt_uuid = ?"), {kReceiptB}));
                QVERIFY(SellFixtures::exec(db(), QStringLiteral("DELETE FROM receipt WHERE uuid = ?"), {kReceiptB}));
                close();
            }
        }

        // The bar's tea, and what it says of it; then it is gone.
        open(m_bar.get());
        // The bar's own name on the wire, beside the hall's.
        const QString barSender = QStringLiteral("tr-bbbb");
        QCOMPARE(dispatch(QStringLiteral("create_receipt_item"), {{"id", kTea}, {"qty", 1}}).value(0), QStringLiteral("false"));
        const QString tea = scalar(QStringLiteral("SELECT uuid FROM receipt_item WHERE menu_id = ?"), {kTea}).toString();
        const qint64 teaSum = scalar(QStringLiteral("SELECT total FROM receipt_item WHERE uuid = ?"), {tea}).toLongLong();
        QVERIFY(teaSum > 0);
        if (road == QStringLiteral("back office"))
            QVERIFY(exchange());
        close();
        const QJsonObject fromBar{{"from", barSender}, {"content", queuedAt(m_bar.get())}};

        // The hall pays the order as it knew it, then hears the bar.
        open(m_hall.get());
        // Its cashier goes on whatever the terminal asks (a payment after the peers fell silent).
        connect(m_core.get(), &AppCore::request, this,
                [](const QString &, const QString &, std::function<void(bool)> answer) { answer(true); });
        QCOMPARE(payHere(paymentOf(newReceipt ? 300 : 1000, 0)), QStringList{});
        QCOMPARE(scalar(QStringLiteral("SELECT ifnull(is_paid, 0) || ifnull(is_closed, 0) FROM `order` WHERE uuid = ?"), {kOrder})
                     .toString(),
                 QStringLiteral("11"));
        const QStringList paidBefore = paidSales();
        const auto teaHeldIn = [&] {
            return rows(QStringLiteral("SELECT o.uuid, o.number, ifnull(o.is_paid, 0) FROM receipt_item i JOIN receipt r "
                                       "ON r.uuid = i.receipt_uuid JOIN `order` o ON o.uuid = r.order_uuid "
                                       "WHERE i.uuid = '%1' AND i.deleted_at IS NULL")
                            .arg(tea));
        };
        std::unique_ptr<MqttClient> bar;
        if (road == QStringLiteral("broker")) {
            MqttSyncDBService *peers = m_core->mqttSyncDBService();
            // On the broker as itself: the point's main terminal.
            const QString hallUuid = m_core->env()->terminalUuid.value();
            const TermianlConfig hallConfig = m_core->env()->terminalConfig.value();
            PointBroker::join(*m_core->env(), peers, m_broker);
            m_core->env()->terminalUuid.set(hallUuid);
            m_core->env()->terminalConfig.set(hallConfig);
            PointKeys::Peer barKey(barSender.mid(3));
            QVERIFY(PointKeys::meet(*m_core->env(), peers, *m_office, barKey));
            bar = std::make_unique<MqttClient>();
            QVERIFY(PointBroker::connectPeer(*bar, m_broker));
            QVERIFY(QTest::qWaitFor([&] { return peers->isConnected(); }, 30000));
            QVERIFY(PointBroker::publishUntil(*bar, barKey.seal(fromBar), [&] { return !teaHeldIn().isEmpty(); }));
        } else {
            QVERIFY(exchange());
            QVERIFY(exchange());
        }
        const QString receipt = newReceipt ? scalar(QStringLiteral("SELECT receipt_uuid FROM receipt_item WHERE uuid = ?"), {tea}).toString()
                                           : LateOrders::receiptFor(kReceiptB);
        const QString teaOrder = LateOrders::orderFor(receipt);
        QTRY_COMPARE_WITH_TIMEOUT(teaHeldIn().value(0).section(QLatin1Char('|'), 0, 0), teaOrder, 30000);
        const QString number = teaHeldIn().value(0).section(QLatin1Char('|'), 1, 1);
        QCOMPARE(paidSales(), paidBefore);
        QTRY_COMPARE_WITH_TIMEOUT(m_core->lateOrderNotice()->text(),
                                  QStringLiteral("Заказ №%1: Чай ×1 на %2 ₽. Добавлено к заказу №1 после его оплаты. "
                                                 "Оплатите заказ или удалите его с причиной")
                                      .arg(number, MoneyFormatter().formatMoney(teaSum)),
                                  30000);
        const auto closeDay = [this] {
            return dispatch(QStringLiteral("close_shift"), {{"is_fiscal", false}, {"close_date", QDateTime::currentSecsSinceEpoch()}});
        };
        QCOMPARE(closeDay(), (QStringList{QStringLiteral("Невозможно закрыть смену"),
                                          QStringLiteral("Не оплачены чеки в заказах: %1").arg(number)}));

        // The cashier finds it by its number and pays it, or removes it with a cause.
        QCOMPARE(dispatch(QStringLiteral("select_order"), {{"uuid", teaOrder}}), QStringList{});
        if (paid) {
            const QStringList answer = payHere(paymentOf(int(teaSum), 0));
            QVERIFY2(answer.isEmpty(), qPrintable(answer.join(QLatin1Char('|'))));
            QCOMPARE(teaHeldIn(), QStringList{teaOrder + QLatin1Char('|') + number + QStringLiteral("|1")});
        } else {
            QCOMPARE(dispatch(QStringLiteral("clear_order"), {{"uuid", teaOrder}, {"cause", "Гость ушёл"}}), QStringList{});
            QCOMPARE(dispatch(QStringLiteral("remove_order"), {{"uuid", teaOrder}}), QStringList{});
            QCOMPARE(teaHeldIn(), QStringList{});
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_core->lateOrderNotice()->text(), QString(), 30000);
        // The closing cashier, as the exchange's start would have read the users.
        QVERIFY(TestSupport::waitFor(m_core->env()->userModel.update(), 30000));
        QCOMPARE(closeDay().value(0), QStringLiteral("false"));
        // What was paid: the order as the hall knew it, and the tea where the cashier took it.
        const qint64 takings = scalar(QStringLiteral("SELECT SUM(amount) FROM receipt_payment WHERE deleted_at IS NULL")).toLongLong();
        QCOMPARE(takings, (newReceipt ? 300 : 1000) + (paid ? teaSum : 0));
        if (bar)
            bar->disconnectFromHost();
    }
};

QTEST_GUILESS_MAIN(TestTwoTerminalDay)
#include "tst_twoterminalday.moc"
