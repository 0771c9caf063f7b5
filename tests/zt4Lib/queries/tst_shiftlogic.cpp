#include "queries/ShiftLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QSet>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <latch>
#include <vector>

using namespace QueryFixtures;

namespace {

const QString g1 = QStringLiteral("g1");
const QString g2 = QStringLiteral("g2");
const qint64 t0 = 1700000000;

// Creates one order or shift through its numbered write, on the calling
// thread, and answers its number (-1 when the write failed).
int createNumbered(const QString &kind, const QString &uuid)
{
    try {
        // Stamped in one second, as creations at a busy moment are.
        if (kind == QStringLiteral("order")) {
            Order order;
            order.set_uuid(uuid);
            order.set_created_at(t0 + 60);
            return ShiftLogic(g1).insertNumberedOrder(order).result().number;
        }
        Shift shift;
        shift.set_uuid(uuid);
        shift.set_created_at(t0 + 60);
        shift.set_user_id(kind == QStringLiteral("personal") ? 5 : 0);
        shift.set_parent_uuid(QStringLiteral("g-first"));
        const Shift stored = kind == QStringLiteral("personal")
            ? ShiftLogic(QString()).insertNumberedPersonalShift(shift).result()
            : ShiftLogic(QString()).insertNumberedGeneralShift(shift).result();
        return stored.number;
    } catch (...) {
        return -1;
    }
}

} // namespace

class TestShiftLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    bool addShifts(const QList<ShiftRow> &rows)
    {
        return std::all_of(rows.cbegin(), rows.cend(), [&](const ShiftRow &row) { return addShift(db(), row); });
    }
    bool addOrders(const QList<OrderRow> &rows)
    {
        return std::all_of(rows.cbegin(), rows.cend(), [&](const OrderRow &row) { return addOrder(db(), row); });
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void generalShiftNumber_data()
    {
        QTest::addColumn<QList<ShiftRow>>("shifts");
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("last");

        QTest::newRow("no shift yet") << QList<ShiftRow>{} << 1 << QString();
        QTest::newRow("the latest created decides, not the highest number")
            << QList<ShiftRow>{{.uuid = "g9", .number = 9, .createdAt = t0}, {.uuid = "g7", .number = 7, .createdAt = t0 + 10}}
            << 8 << "g7";
        QTest::newRow("closed shifts count")
            << QList<ShiftRow>{{.uuid = "g3", .number = 3, .createdAt = t0, .closedAt = t0 + 5}} << 4 << "g3";
        QTest::newRow("personal shifts play no part")
            << QList<ShiftRow>{{.uuid = "g3", .number = 3, .createdAt = t0},
                               {.uuid = "p10", .type = "personal", .number = 10, .userId = 5, .parent = "g3",
                                .createdAt = t0 + 10}}
            << 4 << "g3";
        QTest::newRow("shifts of one second: the higher number is the later")
            << QList<ShiftRow>{{.uuid = "g5", .number = 5, .createdAt = t0}, {.uuid = "g4", .number = 4, .createdAt = t0}}
            << 6 << "g5";
    }

    void generalShiftNumber()
    {
        QFETCH(QList<ShiftRow>, shifts);
        QFETCH(int, next);
        QFETCH(QString, last);
        QVERIFY(addShifts(shifts));

        // The key plays no part.
        for (const QString &key : {QString(), QStringLiteral("g-unknown")}) {
            QCOMPARE(answer(ShiftLogic(key).nextGeneralShiftNumber()), next);
            const Shift lastGeneral = answer(ShiftLogic(key).lastGeneral());
            QCOMPARE(lastGeneral.uuid, last);
            QCOMPARE(lastGeneral.isValid(), !last.isEmpty());
        }
    }

    void personalShiftNumber_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<int>("next");

        QTest::newRow("own sequence across general shifts") << 5 << 5;
        QTest::newRow("another user's sequence") << 6 << 11;
        QTest::newRow("first personal shift") << 7 << 1;
    }

    void personalShiftNumber()
    {
        QFETCH(int, user);
        QFETCH(int, next);
        QVERIFY(addShifts({
            {.uuid = "g1", .number = 1, .createdAt = t0},
            {.uuid = "g2", .number = 2, .createdAt = t0 + 100},
            {.uuid = "p-5-3", .type = "personal", .number = 3, .userId = 5, .parent = "g1", .createdAt = t0 + 1},
            {.uuid = "p-5-4", .type = "personal", .number = 4, .userId = 5, .parent = "g2", .createdAt = t0 + 101,
             .closedAt = t0 + 200},
            {.uuid = "p-6-10", .type = "personal", .number = 10, .userId = 6, .parent = "g1", .createdAt = t0 + 2},
        }));

        QCOMPARE(answer(ShiftLogic(g2).nextPersonalShiftNumber(user)), next);
    }

    void orderNumber_data()
    {
        QTest::addColumn<QString>("shift");
        QTest::addColumn<int>("next");

        QTest::newRow("a soft-deleted highest order keeps its number") << g1 << 5;
        QTest::newRow("a closed highest order keeps its number") << QStringLiteral("g5") << 1201;
        QTest::newRow("numbers run per shift") << g2 << 21;
        QTest::newRow("shift without orders") << QStringLiteral("g3") << 1;
        QTest::newRow("a site's orders keep their own numbers") << QStringLiteral("g4") << 8;
    }

    void orderNumber()
    {
        QFETCH(QString, shift);
        QFETCH(int, next);
        QVERIFY(addOrders({
            {.uuid = "o1", .shift = g1, .number = 1},
            {.uuid = "o2", .shift = g1, .number = 2},
            {.uuid = "o3", .shift = g1, .number = 3},
            {.uuid = "o4-deleted", .shift = g1, .number = 4, .deletedAt = t0},
            {.uuid = "o20", .shift = g2, .number = 20},
            {.uuid = "o7", .shift = "g4", .number = 7},
            {.uuid = "o1200-closed", .shift = "g5", .number = 1200},
            {.uuid = "o3-open", .shift = "g5", .number = 3},
        }));
        QVERIFY(db().exec(QStringLiteral("UPDATE `order` SET is_closed = 1 WHERE uuid = 'o1200-closed'")));
        QVERIFY(db().exec(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, is_delivery, source) "
                                         "VALUES ('site-1001', 'g4', 1001, 1, 'site')")));

        QCOMPARE(answer(ShiftLogic(shift).nextOrderNumber()), next);
    }

    // This terminal's own open orders that share a number: one nothing printed moves beside a
    // printed one, else beside an earlier one (creation time, then uuid); two printed ones keep
    // theirs and the cashier is told once; a closed one holds its number as a printed one does.
    // Another terminal's orders are its own to judge, though each that yields is named for a print
    // here; removed, other shifts' and the site's orders neither share nor give a number.
    void sharedNumbers()
    {
        QVERIFY(addOrders({
            {.uuid = "a-first", .shift = g1, .number = 1, .createdAt = t0},
            {.uuid = "c-third", .shift = g1, .number = 1, .createdAt = t0 + 20},
            {.uuid = "b-second", .shift = g1, .number = 1, .createdAt = t0 + 10},
            {.uuid = "a-tie", .shift = g1, .number = 2, .createdAt = t0 + 5},
            {.uuid = "b-tie", .shift = g1, .number = 2, .createdAt = t0 + 5},
            {.uuid = "alone", .shift = g1, .number = 3, .createdAt = t0},
            {.uuid = "removed-first", .shift = g1, .number = 4, .createdAt = t0, .deletedAt = t0 + 1},
            {.uuid = "after-removed", .shift = g1, .number = 4, .createdAt = t0 + 30},
            {.uuid = "closed-first", .shift = g1, .number = 5, .createdAt = t0},
            {.uuid = "after-closed", .shift = g1, .number = 5, .createdAt = t0 + 30},
            {.uuid = "unprinted-earlier", .shift = g1, .number = 6, .createdAt = t0},
            {.uuid = "prebill-later", .shift = g1, .number = 6, .createdAt = t0 + 10},
            {.uuid = "earlier-7", .shift = g1, .number = 7, .createdAt = t0},
            {.uuid = "kitchen-later", .shift = g1, .number = 7, .createdAt = t0 + 10},
            {.uuid = "flag-8", .shift = g1, .number = 8, .createdAt = t0},
            {.uuid = "printed-8", .shift = g1, .number = 8, .createdAt = t0 + 5},
            {.uuid = "mine-9", .shift = g1, .number = 9, .createdAt = t0},
            {.uuid = "theirs-9", .shift = g1, .number = 9, .createdAt = t0 + 10},
            {.uuid = "told-10", .shift = g1, .number = 10, .createdAt = t0},
            {.uuid = "flag-10", .shift = g1, .number = 10, .createdAt = t0 + 10},
            {.uuid = "theirs-11-first", .shift = g1, .number = 11, .createdAt = t0},
            {.uuid = "theirs-11-later", .shift = g1, .number = 11, .createdAt = t0 + 10},
            {.uuid = "other-shift", .shift = g2, .number = 3, .createdAt = t0 - 10},
            {.uuid = "unnumbered-1", .shift = g1, .createdAt = t0},
            {.uuid = "unnumbered-2", .shift = g1, .createdAt = t0 + 1},
        }));
        QVERIFY(db().exec(QStringLiteral("UPDATE `order` SET is_closed = 1 WHERE uuid = 'closed-first'")));
        QVERIFY(db().exec(QStringLiteral("INSERT INTO `order` (uuid, shift_uuid, number, created_at, source) "
                                         "VALUES ('site-3', 'g1', 3, ?, 'site')"),
                          {t0 - 10}));
        // Made here: all but the other terminal's; printed: a pre-bill here, a kitchen ticket, a row's mark.
        QVERIFY(db().exec(QStringLiteral("INSERT INTO order_number_fact (order_uuid, made_here) SELECT uuid, 1 "
                                         "FROM `order` WHERE uuid NOT IN ('theirs-9', 'flag-8', 'flag-10', "
                                         "'theirs-11-first', 'theirs-11-later')")));
        QVERIFY(db().exec(QStringLiteral("UPDATE order_number_fact SET printed_number = 6 WHERE order_uuid = "
                                         "'prebill-later'")));
        QVERIFY(db().exec(QStringLiteral("UPDATE order_number_fact SET printed_number = 8 WHERE order_uuid = "
                                         "'printed-8'")));
        QVERIFY(db().exec(QStringLiteral("UPDATE order_number_fact SET printed_number = 10, told_at = ? "
                                         "WHERE order_uuid = 'told-10'"),
                          {t0}));
        QVERIFY(db().exec(QStringLiteral("UPDATE `order` SET is_printed_predcheck = 1 WHERE uuid IN ('flag-8', "
                                         "'flag-10')")));
        QVERIFY(db().exec(QStringLiteral("INSERT INTO receipt (uuid, shift_uuid, order_uuid) VALUES ('r-7', 'g1', "
                                         "'kitchen-later')")));
        QVERIFY(db().exec(QStringLiteral("INSERT INTO receipt_item (uuid, receipt_uuid, in_work) VALUES ('i-7', "
                                         "'r-7', 1)")));

        const ShiftLogic::SharedNumbers shared = answer(ShiftLogic(g1).sharedNumbers());
        QCOMPARE(shared.toMove,
                 (QStringList{"earlier-7", "unprinted-earlier", "b-tie", "b-second", "c-third", "after-closed"}));
        QCOMPARE(shared.bothPrinted, QStringList{"printed-8"});
        // Two of another terminal's orders are its own to judge, yet the later one yields before
        // anything printed here carries its number, and its move is told here as well.
        QCOMPARE(shared.toMoveElsewhere.size(), 2);
        QCOMPARE(shared.toMoveElsewhere.at(0).uuid, QStringLiteral("theirs-11-later"));
        QCOMPARE(shared.toMoveElsewhere.at(1).uuid, QStringLiteral("theirs-9"));
        QCOMPARE(shared.yielding, (QStringList{"earlier-7", "unprinted-earlier", "b-tie", "b-second", "theirs-11-later",
                                               "theirs-9", "c-third", "after-closed"}));
        const ShiftLogic::SharedNumbers none = answer(ShiftLogic(g2).sharedNumbers());
        QVERIFY(none.toMove.isEmpty() && none.bothPrinted.isEmpty());
    }

    void receiptPosition_data()
    {
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<int>("position");

        QTest::newRow("first") << "r-t" << 1;
        QTest::newRow("a soft-deleted receipt between does not count") << "r-t2" << 3;
        QTest::newRow("return receipts count") << "r-return-t1" << 2;
        QTest::newRow("soft-deleted receipt") << "r-deleted" << 1;
        QTest::newRow("receipt of another shift") << "r-other-shift" << 1;
        QTest::newRow("unknown receipt") << "r-none" << 1;
    }

    void receiptPosition()
    {
        QFETCH(QString, receipt);
        QFETCH(int, position);
        const QList<ReceiptRow> rows{
            {.uuid = "r-t2", .order = "o1", .shift = g1, .createdAt = t0 + 2},
            {.uuid = "r-deleted", .order = "o1", .shift = g1, .createdAt = t0 + 1, .deletedAt = t0 + 5},
            {.uuid = "r-t", .order = "o1", .shift = g1, .createdAt = t0},
            {.uuid = "r-return-t1", .order = "o1", .shift = g1, .type = "return", .createdAt = t0 + 1},
            {.uuid = "r-other-shift", .order = "o9", .shift = g2, .createdAt = t0 - 5},
        };
        for (const ReceiptRow &row : rows)
            QVERIFY(addReceipt(db(), row));

        QCOMPARE(answer(ShiftLogic(g1).numberReceipt(receipt)), position);
    }

    void orderAfterRemoval_data()
    {
        QTest::addColumn<QList<OrderRow>>("orders");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("selected");

        const QList<OrderRow> oneTwoThree{{.uuid = "o1", .shift = g1, .number = 1},
                                          {.uuid = "o2", .shift = g1, .number = 2},
                                          {.uuid = "o3", .shift = g1, .number = 3}};
        QTest::newRow("middle order: the one below") << oneTwoThree << "o2" << "o1";
        QTest::newRow("lowest order: the one above") << oneTwoThree << "o1" << "o2";
        QTest::newRow("highest order: the one below") << oneTwoThree << "o3" << "o2";

        QList<OrderRow> gap = oneTwoThree;
        gap[1].deletedAt = t0;
        QTest::newRow("a gap is not searched past") << gap << "o3" << QString();

        const QList<OrderRow> lowerElsewhere{{.uuid = "o4", .shift = g1, .number = 4},
                                             {.uuid = "o5", .shift = g1, .number = 5},
                                             {.uuid = "x1", .shift = g2, .number = 1}};
        QTest::newRow("the lowest number of every shift counts") << lowerElsewhere << "o4" << QString();

        QList<OrderRow> lowestGone = lowerElsewhere;
        lowestGone[2].deletedAt = t0;
        QTest::newRow("no live order below: the one above") << lowestGone << "o4" << "o5";

        QList<OrderRow> removedAlready = oneTwoThree;
        removedAlready[1].deletedAt = t0;
        QTest::newRow("an order removed already has no neighbour") << removedAlready << "o2" << QString();
        QTest::newRow("unknown order") << oneTwoThree << "o-none" << QString();
    }

    void orderAfterRemoval()
    {
        QFETCH(QList<OrderRow>, orders);
        QFETCH(QString, removed);
        QFETCH(QString, selected);
        QVERIFY(addOrders(orders));

        const Order order = answer(ShiftLogic(g1).previosOrder(removed));
        QCOMPARE(order.uuid, selected);
        QCOMPARE(order.isValid(), !selected.isEmpty());
    }

    // The shift closes only when neither list names an order.
    void ordersThatBlockClosing()
    {
        QVERIFY(addOrders({
            {.uuid = "o-unpaid", .shift = g1, .number = 10},
            {.uuid = "o-paid", .shift = g1, .number = 2, .paid = true},
            {.uuid = "o-unpaid-deleted", .shift = g1, .number = 3, .deletedAt = t0},
            {.uuid = "o-two-unpaid-receipts", .shift = g1, .number = 4, .paid = true},
            {.uuid = "o-paid-receipts", .shift = g1, .number = 5, .paid = true},
            {.uuid = "o-deleted-unpaid-receipt", .shift = g1, .number = 6, .paid = true},
            {.uuid = "o-no-number", .shift = g1},
            {.uuid = "o-other-shift", .shift = g2, .number = 7},
        }));
        const QList<ReceiptRow> receipts{
            {.uuid = "r1", .order = "o-unpaid", .shift = g1},
            {.uuid = "r2", .order = "o-two-unpaid-receipts", .shift = g1},
            {.uuid = "r3", .order = "o-two-unpaid-receipts", .shift = g1, .type = "return"},
            {.uuid = "r4", .order = "o-paid-receipts", .shift = g1, .paid = true},
            {.uuid = "r5", .order = "o-deleted-unpaid-receipt", .shift = g1, .deletedAt = t0},
            {.uuid = "r6", .order = "o-other-shift", .shift = g2},
        };
        for (const ReceiptRow &row : receipts)
            QVERIFY(addReceipt(db(), row));

        QStringList unpaid = answer(ShiftLogic(g1).numberUnpaidOrders());
        unpaid.sort();
        QCOMPARE(unpaid, (QStringList{QString(), QStringLiteral("10")}));
        // Ascending by number, one entry per order.
        QCOMPARE(answer(ShiftLogic(g1).numberOrdersWithUnpaidReceipt()), (QStringList{"4", "10"}));

        QCOMPARE(answer(ShiftLogic(QStringLiteral("g-empty")).numberUnpaidOrders()), QStringList());
        QCOMPARE(answer(ShiftLogic(QStringLiteral("g-empty")).numberOrdersWithUnpaidReceipt()), QStringList());
    }

    void documentsAndShiftsOfTheShift()
    {
        QVERIFY(addShifts({
            {.uuid = "g1", .number = 1, .createdAt = t0},
            {.uuid = "p-7-old", .type = "personal", .number = 1, .userId = 7, .parent = "g1", .createdAt = t0 + 1,
             .closedAt = t0 + 2},
            {.uuid = "p-7-latest-closed", .type = "personal", .number = 2, .userId = 7, .parent = "g1",
             .createdAt = t0 + 3, .closedAt = t0 + 4},
            {.uuid = "p-8-open", .type = "personal", .number = 1, .userId = 8, .parent = "g1", .createdAt = t0 + 5},
            {.uuid = "p-9-open-elsewhere", .type = "personal", .number = 1, .userId = 9, .parent = "g0",
             .createdAt = t0 + 6},
        }));
        QVERIFY(addOrders({{.uuid = "o1", .shift = g1, .number = 1},
                           {.uuid = "o2-deleted", .shift = g1, .number = 2, .deletedAt = t0},
                           {.uuid = "o3-other", .shift = g2, .number = 3}}));
        QVERIFY(addReceipt(db(), {.uuid = "r1", .order = "o1", .shift = g1}));
        QVERIFY(addReceipt(db(), {.uuid = "r2-deleted", .order = "o1", .shift = g1, .deletedAt = t0}));
        QVERIFY(addReceipt(db(), {.uuid = "r3-other", .order = "o3-other", .shift = g2}));

        const ShiftLogic logic(g1);
        QCOMPARE(answer(logic.shift()).number, 1);
        QVERIFY(!answer(ShiftLogic(QStringLiteral("g-none")).shift()).isValid());
        QCOMPARE(sortedUuids(answer(logic.personalShifts())), QStringList{"p-8-open"});
        QCOMPARE(answer(logic.personalByUserId(7)).uuid, QStringLiteral("p-7-latest-closed"));
        QVERIFY(!answer(logic.personalByUserId(9)).isValid());
        QCOMPARE(sortedUuids(answer(logic.orders())), QStringList{"o1"});
        QCOMPARE(sortedUuids(answer(logic.receipts())), QStringList{"r1"});
    }

    // Creation through the numbered writes: what overlapping creators on this
    // terminal get, each on its own thread and connection.
    void overlappingCreationsNeverShareANumber_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("orders") << "order";
        QTest::newRow("general shifts") << "general";
        QTest::newRow("personal shifts") << "personal";
    }

    void overlappingCreationsNeverShareANumber()
    {
        QFETCH(QString, kind);
        constexpr int kCreators = 2;
        constexpr int kEach = 15;
        // An order already there, a soft-deleted one above it, and shifts before.
        QVERIFY(addOrders({{.uuid = "o-first", .shift = g1, .number = 1},
                           {.uuid = "o-deleted", .shift = g1, .number = 2, .deletedAt = t0}}));
        QVERIFY(addShifts({{.uuid = "g-first", .number = 1, .createdAt = t0},
                           {.uuid = "p-first", .type = "personal", .number = 1, .userId = 5, .parent = "g-first",
                            .createdAt = t0}}));

        std::latch start(kCreators);
        // One list per creator, never resized while they run.
        std::vector<QList<int>> numbers(kCreators);
        QList<QThread *> threads;
        for (int c = 0; c < kCreators; ++c) {
            threads << QThread::create([&, c] {
                start.arrive_and_wait();
                for (int i = 0; i < kEach; ++i)
                    numbers[c] << createNumbered(kind, QStringLiteral("%1-%2-%3").arg(kind).arg(c).arg(i));
            });
        }
        for (QThread *thread : threads)
            thread->start();
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }

        QSet<int> distinct;
        for (const QList<int> &own : numbers) {
            QCOMPARE(own.size(), kEach);
            for (int number : own)
                distinct.insert(number);
        }
        QCOMPARE(distinct.size(), kCreators * kEach);
        // The sequence goes on from the highest there (a removed order's too), without gaps.
        const int first = kind == QLatin1String("order") ? 3 : 2;
        QCOMPARE(*std::min_element(distinct.cbegin(), distinct.cend()), first);
        QCOMPARE(*std::max_element(distinct.cbegin(), distinct.cend()), kCreators * kEach + first - 1);
    }

    void numberedWritesStoreTheWholeRecord()
    {
        QVERIFY(addShifts({{.uuid = "g-late", .number = 41, .createdAt = t0 + 500}}));
        QVERIFY(addOrders({{.uuid = "o-elsewhere", .shift = g2, .number = 9}}));

        Order order;
        order.set_uuid(QStringLiteral("o-new"));
        order.set_shift_uuid(g2);
        order.set_comment(QStringLiteral("У окна, 'без лука'"));
        order.set_number(77);
        order.set_created_at(t0);
        const Order stored = answer(ShiftLogic(g1).insertNumberedOrder(order));
        // Into the key's shift, under its number, whatever the record said.
        QCOMPARE(stored.uuid, QStringLiteral("o-new"));
        QCOMPARE(stored.shift_uuid, g1);
        QCOMPARE(stored.number, 1);
        QCOMPARE(stored.comment, order.comment);
        QCOMPARE(answer(ShiftLogic(g1).nextOrderNumber()), 2);

        // A shift stamped before the latest one still comes after it.
        Shift early;
        early.set_uuid(QStringLiteral("g-stamped-early"));
        early.set_created_at(t0);
        early.set_created_comment(QStringLiteral("Утро"));
        const Shift general = answer(ShiftLogic(QString()).insertNumberedGeneralShift(early));
        QCOMPARE(general.number, 42);
        QCOMPARE(general.type, Shift::GENERAL_TYPE);
        QCOMPARE(general.created_at, t0 + 500);
        QCOMPARE(general.created_comment, QStringLiteral("Утро"));
        QVERIFY(general.isOpened());
        QCOMPARE(answer(ShiftLogic(QString()).nextGeneralShiftNumber()), 43);
    }

    void answersOnAPoolThreadAreReadyAtOnce()
    {
        QVERIFY(addOrders({{.uuid = "o1", .shift = g1, .number = 6}}));
        const auto finishedAtOnce = QtConcurrent::run([] {
            const QFuture<int> next = ShiftLogic(g1).nextOrderNumber();
            return next.isFinished() ? next.result() : -1;
        });
        QCOMPARE(answer(finishedAtOnce), 7);
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE shift")));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE `order`")));
        const ShiftLogic logic(g1);

        QVERIFY(failsWithDBException(logic.shift()));
        QVERIFY(failsWithDBException(logic.nextGeneralShiftNumber()));
        QVERIFY(failsWithDBException(logic.nextOrderNumber()));
        QVERIFY(failsWithDBException(logic.previosOrder(QStringLiteral("o1"))));
        QVERIFY(failsWithDBException(logic.numberUnpaidOrders()));
        Order order;
        order.set_uuid(QStringLiteral("o-new"));
        QVERIFY(failsWithDBException(logic.insertNumberedOrder(order)));
        // The caller's failure handler logs; the query object does not.
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestShiftLogic)
#include "tst_shiftlogic.moc"
