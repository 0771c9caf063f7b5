#include "pages/menupage/models/OrderBillOverview.h"

#include "env/AppEnv.h"
#include "support/ReceiptLineFixtures.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace ReceiptLineFixtures;
using QueryFixtures::addOrder;
using QueryFixtures::addReceipt;

namespace {

const QString kShift = TestSupport::fixtureUuid('s', 1);
const QString kOrder = TestSupport::fixtureUuid('o', 1);
const QString kOtherOrder = TestSupport::fixtureUuid('o', 2);
const QString kSale = TestSupport::fixtureUuid('r', 1);
const QString kReturn = TestSupport::fixtureUuid('r', 2);
const QString kOtherSale = TestSupport::fixtureUuid('r', 3);

} // namespace

// The three figures of the current order on the menu page: totals of the live
// items and the flag of items still to send to the kitchen.
class tst_OrderBillOverview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void figures_data();
    void figures();
    void triggers();
    void anotherOrdersResultNeverShows();
    void triggerDuringAComputationIsKept();
    void failedStatementKeepsFigures();

private:
    // Waits until the overview has emitted `count` changes in all.
    bool waitForChanges(QSignalSpy &spy, int count);

    std::unique_ptr<TestSupport::MigratedPointDatabase> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<OrderBillOverview> m_overview;
};

void tst_OrderBillOverview::init()
{
    m_db = std::make_unique<TestSupport::MigratedPointDatabase>();
    QVERIFY(m_db->isValid());
    QVERIFY(addOrder(*m_db, {.uuid = kOrder, .shift = kShift}));
    QVERIFY(addOrder(*m_db, {.uuid = kOtherOrder, .shift = kShift}));
    QVERIFY(addReceipt(*m_db, {.uuid = kSale, .order = kOrder, .shift = kShift}));
    QVERIFY(addReceipt(*m_db, {.uuid = kReturn, .order = kOrder, .shift = kShift, .type = QStringLiteral("return")}));
    QVERIFY(addReceipt(*m_db, {.uuid = kOtherSale, .order = kOtherOrder, .shift = kShift}));
    // Kitchen (5), no department (0), department unset.
    QVERIFY(addDish(*m_db, {.id = 1, .department = 5}));
    QVERIFY(addDish(*m_db, {.id = 2, .department = 0}));
    QVERIFY(addDish(*m_db, {.id = 3}));
    m_env = std::make_unique<AppEnv>();
    m_overview = std::make_unique<OrderBillOverview>(m_env.get());
}

void tst_OrderBillOverview::cleanup()
{
    QVERIFY(TestSupport::settlePoolWork());
    m_overview.reset();
    m_env.reset();
    m_db.reset();
}

bool tst_OrderBillOverview::waitForChanges(QSignalSpy &spy, int count)
{
    const bool reached = QTest::qWaitFor([&] { return spy.size() >= count; }, 30000);
    return reached && TestSupport::settlePoolWork() && spy.size() == count;
}

void tst_OrderBillOverview::figures_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("discount");
    QTest::addColumn<bool>("inWork");

    const QString reason = QStringLiteral("client_cancel");
    QTest::newRow("no items") << QList<Line>{} << 0 << 0 << false;
    QTest::newRow("live items of the sale count, returned and deleted ones not")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = 2, .total = 30000, .discountReceipt = 1500},
                       {.uuid = "i2", .receipt = kSale, .menu = 2, .total = 20000, .discountReceipt = 500},
                       {.uuid = "i3", .receipt = kReturn, .menu = 2, .total = -20000, .returnOf = "i2"},
                       {.uuid = "i4", .receipt = kSale, .menu = 2, .total = 9000, .deletedAt = 5},
                       {.uuid = "i5", .receipt = kOtherSale, .menu = 1, .total = 7000}}
        << 50000 << 2000 << false;
    QTest::newRow("everything deleted or returned")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = 2, .total = 30000, .returnOf = "i0"},
                       {.uuid = "i2", .receipt = kSale, .menu = 2, .total = 9000, .deletedAt = 5}}
        << 0 << 0 << false;
    QTest::newRow("an unsent kitchen item") << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = 1, .total = 100}}
                                            << 100 << 0 << true;
    QTest::newRow("a sent kitchen item")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = 1, .total = 100, .inWork = true}} << 100 << 0 << false;
    QTest::newRow("department 0 or unset never waits for the kitchen")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = 2, .total = 100},
                       {.uuid = "i2", .receipt = kSale, .menu = 3, .total = 100}}
        << 200 << 0 << false;
    QTest::newRow("deleted with a reason still has to reach the kitchen")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = 1, .total = 100, .deletedAt = 5,
                        .deletedReason = reason}}
        << 0 << 0 << true;
    QTest::newRow("deleted without a reason does not")
        << QList<Line>{{.uuid = "i1", .receipt = kSale, .menu = 1, .total = 100, .deletedAt = 5}} << 0 << 0 << false;
    QTest::newRow("an unsent returned item counts for the kitchen")
        << QList<Line>{{.uuid = "i1", .receipt = kReturn, .menu = 1, .total = -100, .returnOf = "i0"}} << 0 << 0
        << true;
    QTest::newRow("another order's unsent item does not")
        << QList<Line>{{.uuid = "i1", .receipt = kOtherSale, .menu = 1, .total = 100}} << 0 << 0 << false;
}

void tst_OrderBillOverview::figures()
{
    QFETCH(QList<Line>, lines);
    QFETCH(int, total);
    QFETCH(int, discount);
    QFETCH(bool, inWork);

    for (const Line &line : lines)
        QVERIFY(addLine(*m_db, line));
    QSignalSpy changes(m_overview.get(), &OrderBillOverview::changed);
    m_env->order.set(orderOf(kOrder));
    QVERIFY(waitForChanges(changes, 1));
    QCOMPARE(m_overview->totalAmount(), total);
    QCOMPARE(m_overview->totalReceiptDiscount(), discount);
    QCOMPARE(m_overview->inWork(), inWork);
}

void tst_OrderBillOverview::triggers()
{
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSale, .menu = 2, .total = 100}));
    QSignalSpy changes(m_overview.get(), &OrderBillOverview::changed);
    m_env->order.set(orderOf(kOrder));
    QVERIFY(waitForChanges(changes, 1));

    // Written items while the menu page is hidden: nothing recomputes.
    QVERIFY(addLine(*m_db, {.uuid = "i2", .receipt = kSale, .menu = 2, .total = 50}));
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(m_overview->totalAmount(), 100);

    // A newer state of the current order recomputes, shown or not.
    m_env->order.set(orderOf(kOrder, 2));
    QVERIFY(waitForChanges(changes, 2));
    QCOMPARE(m_overview->totalAmount(), 150);

    // Shown, written items recompute; enabling twice still computes once.
    m_overview->enable();
    m_overview->enable();
    QVERIFY(addLine(*m_db, {.uuid = "i3", .receipt = kSale, .menu = 2, .total = 25}));
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(waitForChanges(changes, 3));
    QCOMPARE(m_overview->totalAmount(), 175);

    m_overview->disable();
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(changes.size(), 3);

    // No current order: the last figures stay and nothing is announced.
    m_env->order.set(Order());
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(changes.size(), 3);
    QCOMPARE(m_overview->totalAmount(), 175);
}

void tst_OrderBillOverview::anotherOrdersResultNeverShows()
{
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSale, .menu = 1, .total = 100}));
    QVERIFY(addLine(*m_db, {.uuid = "i2", .receipt = kOtherSale, .menu = 2, .total = 700}));
    QSignalSpy changes(m_overview.get(), &OrderBillOverview::changed);
    QList<int> announced;
    connect(m_overview.get(), &OrderBillOverview::changed, this,
            [&] { announced << m_overview->totalAmount(); });

    // The second order is chosen while the first one's figures are computed.
    m_env->order.set(orderOf(kOrder));
    m_env->order.set(orderOf(kOtherOrder));
    QVERIFY(waitForChanges(changes, 1));
    QCOMPARE(announced, QList<int>{700});
    QCOMPARE(m_overview->inWork(), false);
}

void tst_OrderBillOverview::triggerDuringAComputationIsKept()
{
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSale, .menu = 2, .total = 100}));
    QSignalSpy changes(m_overview.get(), &OrderBillOverview::changed);
    m_overview->enable();
    m_env->order.set(orderOf(kOrder));
    // An item written while the first computation runs: its reset must not be lost.
    QVERIFY(addLine(*m_db, {.uuid = "i2", .receipt = kSale, .menu = 2, .total = 40}));
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(QTest::qWaitFor([&] { return m_overview->totalAmount() == 140; }, 30000));
    QVERIFY(TestSupport::settlePoolWork());
    QVERIFY(changes.size() >= 1 && changes.size() <= 2);
    QCOMPARE(m_overview->totalAmount(), 140);
}

void tst_OrderBillOverview::failedStatementKeepsFigures()
{
    QVERIFY(addLine(*m_db, {.uuid = "i1", .receipt = kSale, .menu = 2, .total = 100}));
    QSignalSpy changes(m_overview.get(), &OrderBillOverview::changed);
    m_overview->enable();
    m_env->order.set(orderOf(kOrder));
    QVERIFY(waitForChanges(changes, 1));

    TestSupport::LogCapture log;
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_item RENAME TO receipt_item_away")));
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(QTest::qWaitFor([&] { return !log.lines(Logger::Warning).isEmpty(); }, 30000));
    QVERIFY(TestSupport::settlePoolWork());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(m_overview->totalAmount(), 100);
    const QList<TestSupport::LogCapture::Line> warnings = log.lines(Logger::Warning);
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().file, QByteArray("orderbilloverview"));
    QVERIFY2(warnings.first().text.contains(QLatin1String("receipt_item")), qPrintable(warnings.first().text));

    // The failure left nothing in flight: the next trigger computes again.
    QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_item_away RENAME TO receipt_item")));
    QVERIFY(addLine(*m_db, {.uuid = "i2", .receipt = kSale, .menu = 2, .total = 5}));
    Q_EMIT m_env->receiptItemModel.modelReset();
    QVERIFY(waitForChanges(changes, 2));
    QCOMPARE(m_overview->totalAmount(), 105);
}

QTEST_MAIN(tst_OrderBillOverview)
#include "tst_orderbilloverview.moc"
