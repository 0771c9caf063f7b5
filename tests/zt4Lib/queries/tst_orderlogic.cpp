#include "queries/OrderLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>

#include <functional>

using namespace QueryFixtures;

namespace {

const qint64 t0 = 1700000000;
const QString kOrder = QStringLiteral("o1");
const QString kFull = QStringLiteral("full");
const QString kReturn = QStringLiteral("return");

// A question to the order's query object, answered as the sorted uuids of
// the records (or the one text) it yields.
using Question = std::function<QStringList(const OrderLogic &)>;

template <typename Record>
Question records(std::function<QFuture<QList<Record>>(const OrderLogic &)> ask)
{
    return [ask](const OrderLogic &logic) { return sortedUuids(answer(ask(logic))); };
}

Question text(std::function<QFuture<QString>(const OrderLogic &)> ask)
{
    return [ask](const OrderLogic &logic) {
        const QString value = answer(ask(logic));
        return value.isEmpty() ? QStringList() : QStringList{value};
    };
}

} // namespace

Q_DECLARE_METATYPE(Question)

class TestOrderLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    // One order with sale receipts (unpaid, paid, soft-deleted), a return
    // receipt, their lines, payments, fiscal documents, modifier lines and
    // kegs; and a second order whose rows must never show.
    bool buildOrder()
    {
        MigratedPointDatabase &rows = db();
        bool ok = addOrder(rows, {.uuid = kOrder, .shift = "g1", .number = 1})
            && addOrder(rows, {.uuid = "o2", .shift = "g1", .number = 2})
            && rows.exec(QStringLiteral("INSERT INTO order_delivery (id, uuid, order_uuid, client_name) "
                                      "VALUES (3, 'd1', ?, 'Анна')"),
                       {kOrder});
        const QList<ReceiptRow> receipts{
            {.uuid = "rA", .order = kOrder, .shift = "g1"},
            {.uuid = "rB", .order = kOrder, .shift = "g1", .paid = true, .printed = true},
            {.uuid = "rR", .order = kOrder, .shift = "g1", .type = "return", .paid = true, .printed = true},
            {.uuid = "rD", .order = kOrder, .shift = "g1", .deletedAt = t0},
            {.uuid = "rX", .order = "o2", .shift = "g1"},
        };
        for (const ReceiptRow &row : receipts)
            ok = ok && addReceipt(rows, row);
        const QList<ItemRow> items{
            {.uuid = "iA1", .receipt = "rA", .menu = 10, .recipe = 1, .inWork = true, .createdAt = t0 + 1},
            {.uuid = "iA2", .receipt = "rA", .menu = 10, .recipe = 2, .createdAt = t0 + 5},
            {.uuid = "iA3-deleted", .receipt = "rA", .menu = 10, .recipe = 2, .createdAt = t0 + 9, .deletedAt = t0},
            {.uuid = "iB1", .receipt = "rB", .menu = 20, .createdAt = t0 + 2},
            {.uuid = "iB2", .receipt = "rB", .menu = 20, .createdAt = t0 + 2},
            {.uuid = "iB3", .receipt = "rB", .menu = 30, .createdAt = t0 + 2},
            {.uuid = "iR1", .receipt = "rR", .menu = 20, .returnOf = "iB2", .createdAt = t0 + 3},
            {.uuid = "iR2-deleted", .receipt = "rR", .menu = 30, .returnOf = "iB3", .createdAt = t0 + 3,
             .deletedAt = t0},
            {.uuid = "iD1", .receipt = "rD", .menu = 40, .createdAt = t0 + 4},
            {.uuid = "iX", .receipt = "rX", .menu = 10, .inWork = true, .createdAt = t0 + 20},
        };
        for (const ItemRow &row : items)
            ok = ok && addItem(rows, row);
        ok = ok && addPayment(rows, {.uuid = "pA", .receipt = "rA", .amount = 100})
            && addPayment(rows, {.uuid = "pA-deleted", .receipt = "rA", .amount = 100, .deletedAt = t0})
            && addPayment(rows, {.uuid = "pR", .receipt = "rR", .amount = 50})
            && addPayment(rows, {.uuid = "pX", .receipt = "rX", .amount = 70});
        ok = ok && addFiscal(rows, "fB", "rB", 11) && addFiscal(rows, "fR", "rR", 12) && addFiscal(rows, "fD", "rD", 13)
            && addFiscal(rows, "fX", "rX", 14);
        ok = ok && addModifierLine(rows, "mA1", "iA1") && addModifierLine(rows, "mA1-deleted", "iA1", t0)
            && addModifierLine(rows, "m-of-deleted-line", "iA3-deleted") && addModifierLine(rows, "mX", "iX");
        ok = ok && addKeg(rows, "k1") && addKeg(rows, "k2-deleted-line-only") && addKeg(rows, "kX");
        ok = ok && addKegAction(rows, "ka1", "k1", "iA1") && addKegAction(rows, "ka2", "k1", "iA2")
            && addKegAction(rows, "ka3", "k2-deleted-line-only", "iA3-deleted") && addKegAction(rows, "kaX", "kX", "iX");
        return ok;
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void questionsAboutTheOrder_data()
    {
        QTest::addColumn<Question>("question");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("sale lines, soft-deleted receipt included")
            << records<ReceiptItem>([](const OrderLogic &l) { return l.items(kFull); })
            << QStringList{"iA1", "iA2", "iB1", "iB2", "iB3", "iD1"};
        QTest::newRow("return lines") << records<ReceiptItem>([](const OrderLogic &l) { return l.items(kReturn); })
                                      << QStringList{"iR1"};
        QTest::newRow("sold lines not returned: a soft-deleted return line returns nothing")
            << records<ReceiptItem>([](const OrderLogic &l) { return l.notReturnItems(kFull); })
            << QStringList{"iA1", "iA2", "iB1", "iB3", "iD1"};
        QTest::newRow("lines of a menu position, any recipe")
            << records<ReceiptItem>([](const OrderLogic &l) { return l.itemsByMenuId(10, 0); })
            << QStringList{"iA1", "iA2"};
        QTest::newRow("lines of a menu position and recipe")
            << records<ReceiptItem>([](const OrderLogic &l) { return l.itemsByMenuId(10, 2); }) << QStringList{"iA2"};
        QTest::newRow("lines of a menu position, both receipt types")
            << records<ReceiptItem>([](const OrderLogic &l) { return l.itemsByMenuId(20, 0); })
            << QStringList{"iB1", "iB2", "iR1"};
        QTest::newRow("unpaid unprinted sale receipts")
            << records<Receipt>([](const OrderLogic &l) { return l.currentReceipts(kFull, false, false); })
            << QStringList{"rA"};
        QTest::newRow("paid printed sale receipts")
            << records<Receipt>([](const OrderLogic &l) { return l.currentReceipts(kFull, true, true); })
            << QStringList{"rB"};
        QTest::newRow("printed unpaid sale receipts")
            << records<Receipt>([](const OrderLogic &l) { return l.currentReceipts(kFull, true, false); })
            << QStringList{};
        QTest::newRow("live sale receipts") << records<Receipt>([](const OrderLogic &l) { return l.receipts(kFull); })
                                            << QStringList{"rA", "rB"};
        QTest::newRow("live return receipts")
            << records<Receipt>([](const OrderLogic &l) { return l.receipts(kReturn); }) << QStringList{"rR"};
        QTest::newRow("a type no receipt carries")
            << records<Receipt>([](const OrderLogic &l) { return l.receipts(QStringLiteral("Full")); })
            << QStringList{};
        QTest::newRow("live payments of sale receipts")
            << records<ReceiptPayment>([](const OrderLogic &l) { return l.listPayment(kFull); })
            << QStringList{"pA"};
        QTest::newRow("live payments of return receipts")
            << records<ReceiptPayment>([](const OrderLogic &l) { return l.listPayment(kReturn); })
            << QStringList{"pR"};
        QTest::newRow("fiscal documents of live sale receipts")
            << records<ReceiptFiscal>([](const OrderLogic &l) { return l.receiptsFiscal(kFull); })
            << QStringList{"fB"};
        QTest::newRow("modifier lines of live lines")
            << records<ReceiptItemRecipeChange>([](const OrderLogic &l) { return l.receiptItemRecipeChange(); })
            << QStringList{"mA1"};
        QTest::newRow("a keg poured for two lines, once")
            << records<Keg>([](const OrderLogic &l) { return l.kegs(); }) << QStringList{"k1"};
        QTest::newRow("both pours of the keg")
            << records<KegAction>([](const OrderLogic &l) { return l.kegActions(); }) << QStringList{"ka1", "ka2"};
        QTest::newRow("newest live line of a menu position")
            << text([](const OrderLogic &l) { return l.anyItemUuid(10); }) << QStringList{"iA2"};
        QTest::newRow("receipt of a line of a soft-deleted receipt")
            << text([](const OrderLogic &l) { return l.anyReceiptUuid(40); }) << QStringList{"rD"};
        QTest::newRow("receipt of a menu position the order lacks")
            << text([](const OrderLogic &l) { return l.anyReceiptUuid(99); }) << QStringList{};
    }

    void questionsAboutTheOrder()
    {
        QFETCH(Question, question);
        QFETCH(QStringList, expected);
        QVERIFY(buildOrder());

        QCOMPARE(question(OrderLogic(kOrder)), expected);
    }

    void countsAndFlags()
    {
        QVERIFY(buildOrder());
        const OrderLogic logic(kOrder);

        // Live lines of both types, soft-deleted receipt included.
        QCOMPARE(answer(logic.receiptItemCount()), 7);
        QVERIFY(answer(logic.haveItemsInWork()));
        QVERIFY(!answer(logic.isClosedOrder()));
        QCOMPARE(answer(logic.delivery()).client_name, QStringLiteral("Анна"));

        QVERIFY(db().exec(QStringLiteral("UPDATE receipt_item SET in_work = 0 WHERE uuid = 'iA1'")));
        QVERIFY(!answer(logic.haveItemsInWork()));
    }

    void closedOrder_data()
    {
        QTest::addColumn<QList<ReceiptRow>>("receipts");
        QTest::addColumn<bool>("closed");

        QTest::newRow("no receipt") << QList<ReceiptRow>{} << true;
        QTest::newRow("an unpaid sale receipt") << QList<ReceiptRow>{{.uuid = "r1", .order = kOrder, .shift = "g1"}}
                                                << false;
        QTest::newRow("a paid sale receipt")
            << QList<ReceiptRow>{{.uuid = "r1", .order = kOrder, .shift = "g1", .paid = true}} << true;
        QTest::newRow("a soft-deleted unpaid sale receipt")
            << QList<ReceiptRow>{{.uuid = "r1", .order = kOrder, .shift = "g1", .deletedAt = t0}} << true;
        QTest::newRow("an unpaid return receipt")
            << QList<ReceiptRow>{{.uuid = "r1", .order = kOrder, .shift = "g1", .type = "return"}} << true;
        QTest::newRow("one paid, one unpaid")
            << QList<ReceiptRow>{{.uuid = "r1", .order = kOrder, .shift = "g1", .paid = true},
                                 {.uuid = "r2", .order = kOrder, .shift = "g1"}}
            << false;
        QTest::newRow("another order's unpaid receipt")
            << QList<ReceiptRow>{{.uuid = "r1", .order = "o2", .shift = "g1"}} << true;
    }

    void closedOrder()
    {
        QFETCH(QList<ReceiptRow>, receipts);
        QFETCH(bool, closed);
        QVERIFY(addOrder(db(), {.uuid = kOrder, .shift = "g1", .number = 1}));
        for (const ReceiptRow &row : receipts)
            QVERIFY(addReceipt(db(), row));

        QCOMPARE(answer(OrderLogic(kOrder).isClosedOrder()), closed);
    }

    void unknownOrderAnswersNothing()
    {
        QVERIFY(buildOrder());
        const OrderLogic logic(QStringLiteral("o-none"));

        QVERIFY(!answer(logic.order()).isValid());
        QVERIFY(!answer(logic.delivery()).isValid());
        QCOMPARE(answer(logic.receiptItemCount()), 0);
        QVERIFY(!answer(logic.haveItemsInWork()));
        QVERIFY(answer(logic.isClosedOrder()));
        QVERIFY(answer(logic.items(kFull)).isEmpty());
        QVERIFY(answer(logic.receipts(kFull)).isEmpty());
        QVERIFY(answer(logic.kegs()).isEmpty());
        QCOMPARE(answer(logic.anyItemUuid(10)), QString());
        QCOMPARE(answer(logic.anyReceiptUuid(10)), QString());
    }

    void softDeletedOrderIsStillRead()
    {
        QVERIFY(addOrder(db(), {.uuid = kOrder, .shift = "g1", .number = 5, .deletedAt = t0 + 7}));
        const Order order = answer(OrderLogic(kOrder).order());
        QCOMPARE(order.number, 5);
        QCOMPARE(order.deleted_at, t0 + 7);
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE receipt_item")));
        const OrderLogic logic(kOrder);

        QVERIFY(failsWithDBException(logic.receiptItemCount()));
        QVERIFY(failsWithDBException(logic.haveItemsInWork()));
        QVERIFY(failsWithDBException(logic.items(kFull)));
        QVERIFY(failsWithDBException(logic.anyItemUuid(10)));
        QVERIFY(failsWithDBException(logic.kegs()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOrderLogic)
#include "tst_orderlogic.moc"
