#include "queries/ReceiptLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>


using namespace QueryFixtures;

namespace {

const qint64 t0 = 1700000000;
const QString kReceipt = QStringLiteral("rA");

QStringList uuidsInOrder(const QList<ReceiptItem> &items)
{
    QStringList uuids;
    for (const ReceiptItem &item : items)
        uuids << item.uuid;
    return uuids;
}

} // namespace

class TestReceiptLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    // Menu 10 sells light alcohol, 11 strong alcohol, 12 has no stock item.
    bool addMenus()
    {
        return addNomenclature(db(), 1, QStringLiteral("light_alcohol"))
            && addNomenclature(db(), 2, QStringLiteral("strong_alcohol")) && addMenu(db(), 10, 1)
            && addMenu(db(), 11, 2) && addMenu(db(), 12, QVariant());
    }

    // The receipt rA of order o1 with live and soft-deleted lines and payments,
    // its fiscal document, and a neighbour receipt whose rows must not show.
    bool buildReceipt()
    {
        MigratedPointDatabase &rows = db();
        bool ok = addMenus() && addOrder(rows, {.uuid = "o1", .shift = "g-order", .number = 3, .paid = true,
                                               .createdAt = t0 - 100})
            && rows.exec(QStringLiteral("INSERT INTO legal_entity (id, uuid, type, taxation, name) "
                                      "VALUES (7, 'le-7', 'ip', 'usn', 'ИП Петров')"))
            && addReceipt(rows, {.uuid = kReceipt, .order = "o1", .shift = "g-receipt", .legalEntity = 7,
                               .taxation = "osn", .createdAt = t0})
            && addReceipt(rows, {.uuid = "rOther", .order = "o1", .shift = "g-receipt", .createdAt = t0});
        const QList<ItemRow> items{
            {.uuid = "i1", .receipt = kReceipt, .menu = 10, .recipe = 1, .inWork = true, .total = 100,
             .createdAt = t0 + 1},
            {.uuid = "i2", .receipt = kReceipt, .menu = 10, .recipe = 2, .total = 250, .createdAt = t0 + 3},
            {.uuid = "i3-deleted", .receipt = kReceipt, .menu = 10, .recipe = 2, .inWork = true, .total = 999,
             .createdAt = t0 + 5, .deletedAt = t0},
            {.uuid = "i4", .receipt = kReceipt, .menu = 11, .inWork = true, .total = 300, .createdAt = t0 + 2},
            {.uuid = "iOther", .receipt = "rOther", .menu = 10, .inWork = true, .total = 40, .createdAt = t0 + 9},
        };
        for (const ItemRow &row : items)
            ok = ok && addItem(rows, row);
        return ok && addPayment(rows, {.uuid = "pA", .receipt = kReceipt, .amount = 650})
            && addPayment(rows, {.uuid = "pA-deleted", .receipt = kReceipt, .amount = 650, .deletedAt = t0})
            && addPayment(rows, {.uuid = "pOther", .receipt = "rOther", .amount = 40})
            && addFiscal(rows, QStringLiteral("fA"), kReceipt, 21) && addFiscal(rows, QStringLiteral("fOther"), "rOther", 22);
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void searchFindsTheSaleReceiptForANewLine_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("legalEntity");
        QTest::addColumn<QString>("taxation");
        QTest::addColumn<QString>("found");

        QTest::newRow("live sale receipt") << "o1" << 1 << "osn" << "r-sale";
        QTest::newRow("other taxation") << "o1" << 1 << "usn" << "r-usn";
        QTest::newRow("only a soft-deleted receipt") << "o1" << 2 << "osn" << QString();
        QTest::newRow("only a return receipt: a new one is made") << "o2" << 1 << "osn" << QString();
        QTest::newRow("unknown order") << "o-none" << 1 << "osn" << QString();
    }

    void searchFindsTheSaleReceiptForANewLine()
    {
        QFETCH(QString, order);
        QFETCH(int, legalEntity);
        QFETCH(QString, taxation);
        QFETCH(QString, found);
        const QList<ReceiptRow> receipts{
            {.uuid = "r-return", .order = "o1", .shift = "g1", .type = "return"},
            {.uuid = "r-sale", .order = "o1", .shift = "g1"},
            {.uuid = "r-usn", .order = "o1", .shift = "g1", .taxation = "usn"},
            {.uuid = "r-deleted", .order = "o1", .shift = "g1", .legalEntity = 2, .deletedAt = t0},
            {.uuid = "r-return-only", .order = "o2", .shift = "g1", .type = "return"},
        };
        for (const ReceiptRow &row : receipts)
            QVERIFY(addReceipt(db(), row));

        // The key plays no part.
        for (const QString &key : {QString(), QStringLiteral("r-return")}) {
            const Receipt receipt = answer(ReceiptLogic(key).search(order, legalEntity, taxation));
            QCOMPARE(receipt.uuid, found);
            QCOMPARE(receipt.isValid(), !found.isEmpty());
        }
    }

    void linesAndMoney()
    {
        QVERIFY(buildReceipt());
        const ReceiptLogic logic(kReceipt);

        // Newest first.
        QCOMPARE(uuidsInOrder(answer(logic.groupsItems(10, 0))), (QStringList{"i2", "i1"}));
        QCOMPARE(uuidsInOrder(answer(logic.groupsItems(10, 1))), QStringList{"i1"});
        QCOMPARE(uuidsInOrder(answer(logic.groupsItems(99, 0))), QStringList());
        QCOMPARE(sortedUuids(answer(logic.items())), (QStringList{"i1", "i2", "i4"}));
        QCOMPARE(answer(logic.countInWork(10)), 1);
        QCOMPARE(answer(logic.countInWork(11)), 1);
        QCOMPARE(answer(logic.totalItems()), 650);
        QCOMPARE(sortedUuids(answer(logic.listPayment())), QStringList{"pA"});
        QCOMPARE(answer(logic.receiptFiscal()).kkt_doc_number, 21);

        QVERIFY(db().exec(QStringLiteral("UPDATE receipt_item SET deleted_at = 1 WHERE receipt_uuid = ?"), {kReceipt}));
        QCOMPARE(answer(logic.totalItems()), 0);
        QVERIFY(answer(logic.items()).isEmpty());
    }

    void orderAndLegalEntityAreTheirOwnRows()
    {
        QVERIFY(buildReceipt());
        const ReceiptLogic logic(kReceipt);

        const Order order = answer(logic.order());
        QCOMPARE(order.uuid, QStringLiteral("o1"));
        QCOMPARE(order.shift_uuid, QStringLiteral("g-order"));
        QCOMPARE(order.created_at, t0 - 100);
        QVERIFY(order.is_paid);

        const LegalEntity entity = answer(logic.legalEntity());
        QCOMPARE(entity.id, 7);
        QCOMPARE(entity.uuid, QStringLiteral("le-7"));
        QCOMPARE(entity.taxation, QStringLiteral("usn"));
        QCOMPARE(entity.type, QStringLiteral("ip"));
    }

    void unknownOrEmptyReceipt()
    {
        QVERIFY(buildReceipt());
        QVERIFY(addReceipt(db(), {.uuid = "r-empty", .order = "o1", .shift = "g1"}));

        for (const QString &key : {QStringLiteral("r-empty"), QStringLiteral("r-none")}) {
            const ReceiptLogic logic(key);
            QCOMPARE(answer(logic.totalItems()), 0);
            QCOMPARE(answer(logic.countInWork(10)), 0);
            QVERIFY(!answer(logic.hasBlockItems()));
            QVERIFY(!answer(logic.needEgais()));
            QVERIFY(!answer(logic.existItem({})));
            const ReceiptFiscal fiscal = answer(logic.receiptFiscal());
            QCOMPARE(fiscal.type, QStringLiteral("sell"));
            QVERIFY(!fiscal.isValid());
            QVERIFY(!answer(logic.legalEntity()).isValid());
        }
        QVERIFY(!answer(ReceiptLogic(QStringLiteral("r-none")).receipt()).isValid());
        QVERIFY(!answer(ReceiptLogic(QStringLiteral("r-none")).order()).isValid());
    }

    void softDeletedReceiptIsStillRead()
    {
        QVERIFY(addReceipt(db(), {.uuid = "r1", .order = "o1", .shift = "g1", .deletedAt = t0 + 4}));
        QCOMPARE(answer(ReceiptLogic(QStringLiteral("r1")).receipt()).deleted_at, t0 + 4);
    }

    void otherLinesRemain_data()
    {
        QTest::addColumn<QStringList>("removing");
        QTest::addColumn<bool>("othersRemain");

        QTest::newRow("every live line") << QStringList{"i1", "i2", "i4"} << false;
        QTest::newRow("nothing listed") << QStringList{} << true;
        QTest::newRow("some lines") << QStringList{"i1", "i2"} << true;
        QTest::newRow("lines of other receipts change nothing") << QStringList{"i1", "i2", "iOther"} << true;
        QTest::newRow("uuids that look like SQL") << QStringList{"i1', 'i2", "i4"} << true;
    }

    void otherLinesRemain()
    {
        QFETCH(QStringList, removing);
        QFETCH(bool, othersRemain);
        QVERIFY(buildReceipt());

        QCOMPARE(answer(ReceiptLogic(kReceipt).existItem(removing)), othersRemain);
    }

    void egaisAndBlocking_data()
    {
        QTest::addColumn<QList<ItemRow>>("items");
        QTest::addColumn<bool>("needEgais");
        QTest::addColumn<bool>("withdraw");
        QTest::addColumn<bool>("blocked");

        const QString r = QStringLiteral("r1");
        QTest::newRow("live strong alcohol")
            << QList<ItemRow>{{.uuid = "i1", .receipt = r, .menu = 11}, {.uuid = "i2", .receipt = r, .menu = 10}}
            << true << true << false;
        // The payment path asks over live lines; the withdrawal after the last
        // lines went away with the receipt asks over the removed ones.
        QTest::newRow("only a soft-deleted strong alcohol line")
            << QList<ItemRow>{{.uuid = "i1", .receipt = r, .menu = 11, .deletedAt = t0},
                              {.uuid = "i2", .receipt = r, .menu = 10}}
            << false << true << false;
        QTest::newRow("light alcohol and a position without stock item")
            << QList<ItemRow>{{.uuid = "i1", .receipt = r, .menu = 10}, {.uuid = "i2", .receipt = r, .menu = 12}}
            << false << false << false;
        QTest::newRow("a live line blocked by the EGAIS check")
            << QList<ItemRow>{{.uuid = "i1", .receipt = r, .menu = 10, .egaisStatus = "blocked"}} << false << false
            << true;
        QTest::newRow("a soft-deleted blocked line")
            << QList<ItemRow>{{.uuid = "i1", .receipt = r, .menu = 10, .egaisStatus = "blocked", .deletedAt = t0}}
            << false << false << false;
        QTest::newRow("another receipt's lines")
            << QList<ItemRow>{{.uuid = "i1", .receipt = "r2", .menu = 11, .egaisStatus = "blocked"}} << false
            << false << false;
    }

    void egaisAndBlocking()
    {
        QFETCH(QList<ItemRow>, items);
        QFETCH(bool, needEgais);
        QFETCH(bool, withdraw);
        QFETCH(bool, blocked);
        QVERIFY(addMenus());
        QVERIFY(addReceipt(db(), {.uuid = "r1", .order = "o1", .shift = "g1"}));
        for (const ItemRow &row : items)
            QVERIFY(addItem(db(), row));

        const ReceiptLogic logic(QStringLiteral("r1"));
        QCOMPARE(answer(logic.needEgais()), needEgais);
        QCOMPARE(answer(logic.needEgaisWithdrawal()), withdraw);
        QCOMPARE(answer(logic.hasBlockItems()), blocked);
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE receipt")));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE nomenclature")));
        const ReceiptLogic logic(kReceipt);

        QVERIFY(failsWithDBException(logic.search(QStringLiteral("o1"), 1, QStringLiteral("osn"))));
        QVERIFY(failsWithDBException(logic.receipt()));
        QVERIFY(failsWithDBException(logic.hasBlockItems()));
        QVERIFY(failsWithDBException(logic.needEgais()));
        QVERIFY(failsWithDBException(logic.order()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReceiptLogic)
#include "tst_receiptlogic.moc"
