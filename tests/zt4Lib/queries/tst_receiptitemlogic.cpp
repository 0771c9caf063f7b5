#include "queries/ReceiptItemLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>


using namespace QueryFixtures;

namespace {

const qint64 t0 = 1700000000;
// A scanned code as the marking queue stores it may hold quotes and the group separator.
const QString kAwkwardCode = QStringLiteral("0104601234567893215'\"<>\x1d" "93abcd");

} // namespace

class TestReceiptItemLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    bool addLines(const QList<ItemRow> &rows)
    {
        return std::all_of(rows.cbegin(), rows.cend(), [&](const ItemRow &row) { return addItem(db(), row); });
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void codeSoldAlready_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("sold");

        QTest::newRow("on a live sale line") << "CODE-A" << true;
        QTest::newRow("on a live line of a return receipt") << "CODE-C" << true;
        QTest::newRow("only on a soft-deleted line") << "CODE-B" << false;
        QTest::newRow("differs in case") << "code-a" << false;
        QTest::newRow("not trimmed") << " CODE-A" << false;
        QTest::newRow("empty code") << "" << false;
        QTest::newRow("never scanned") << "CODE-Z" << false;
        QTest::newRow("quotes and group separator") << kAwkwardCode << true;
    }

    void codeSoldAlready()
    {
        QFETCH(QString, code);
        QFETCH(bool, sold);
        QVERIFY(addReceipt(db(), {.uuid = "r-sale", .order = "o1", .shift = "g1"}));
        QVERIFY(addReceipt(db(), {.uuid = "r-return", .order = "o1", .shift = "g1", .type = "return"}));
        QVERIFY(addLines({
            {.uuid = "i-a", .receipt = "r-sale", .menu = 1, .markcode = "CODE-A"},
            {.uuid = "i-b", .receipt = "r-sale", .menu = 1, .markcode = "CODE-B", .deletedAt = t0},
            {.uuid = "i-c", .receipt = "r-return", .menu = 1, .markcode = "CODE-C"},
            {.uuid = "i-no-code", .receipt = "r-sale", .menu = 1},
            {.uuid = "i-awkward", .receipt = "r-sale", .menu = 1, .markcode = kAwkwardCode},
        }));

        // Whatever the key, the line of the code itself included.
        for (const QString &key : {QString(), QStringLiteral("i-a")})
            QCOMPARE(answer(ReceiptItemLogic(key).isContainsCode(code)), sold);
    }

    void lineReturnLinePourAndModifiers()
    {
        QVERIFY(addLines({
            {.uuid = "i-sold", .receipt = "r1", .menu = 1, .total = 500},
            {.uuid = "i-returned-by-deleted", .receipt = "r1", .menu = 1},
            {.uuid = "i-deleted", .receipt = "r1", .menu = 1, .deletedAt = t0 + 3},
            {.uuid = "i-return", .receipt = "r2", .menu = 1, .returnOf = "i-sold"},
            {.uuid = "i-return-deleted", .receipt = "r2", .menu = 1, .returnOf = "i-returned-by-deleted",
             .deletedAt = t0},
        }));
        QVERIFY(addKeg(db(), QStringLiteral("k1")));
        QVERIFY(addKegAction(db(), QStringLiteral("ka1"), QStringLiteral("k1"), QStringLiteral("i-sold")));
        QVERIFY(addModifierLine(db(), QStringLiteral("m1"), QStringLiteral("i-sold")));
        QVERIFY(addModifierLine(db(), QStringLiteral("m2-deleted"), QStringLiteral("i-sold"), t0));
        QVERIFY(addModifierLine(db(), QStringLiteral("m3"), QStringLiteral("i-deleted")));

        const ReceiptItemLogic sold(QStringLiteral("i-sold"));
        QCOMPARE(answer(sold.item()).total, 500);
        QCOMPARE(answer(ReceiptItemLogic(QStringLiteral("i-deleted")).item()).deleted_at, t0 + 3);
        QVERIFY(!answer(ReceiptItemLogic(QStringLiteral("i-none")).item()).isValid());

        // The key plays no part in finding a return line.
        QCOMPARE(answer(ReceiptItemLogic(QString()).byReturnItem(QStringLiteral("i-sold"))).uuid,
                 QStringLiteral("i-return"));
        QCOMPARE(answer(sold.byReturnItem(QStringLiteral("i-returned-by-deleted"))).uuid,
                 QStringLiteral("i-return-deleted"));
        QVERIFY(!answer(sold.byReturnItem(QStringLiteral("i-deleted"))).isValid());

        QCOMPARE(answer(sold.kegAction()).keg_uuid, QStringLiteral("k1"));
        QVERIFY(!answer(ReceiptItemLogic(QStringLiteral("i-deleted")).kegAction()).isValid());

        QCOMPARE(sortedUuids(answer(sold.receiptItemRecipeChanges())), QStringList{"m1"});
        QVERIFY(answer(ReceiptItemLogic(QStringLiteral("i-return")).receiptItemRecipeChanges()).isEmpty());
        // One modifier line by its uuid, removed or not, whatever the key.
        QCOMPARE(answer(ReceiptItemLogic(QString()).recipeChange(QStringLiteral("m2-deleted"))).deleted_at, t0);
        QCOMPARE(answer(sold.recipeChange(QStringLiteral("m3"))).receipt_item_uuid, QStringLiteral("i-deleted"));
        QVERIFY(!answer(sold.recipeChange(QStringLiteral("m-none"))).isValid());
    }

    void stockItemOfTheLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("nomenclature");

        QTest::newRow("menu position with a stock item") << "i-stock" << 5;
        QTest::newRow("menu position without one") << "i-plain" << 0;
        QTest::newRow("soft-deleted menu position") << "i-old-menu" << 6;
        QTest::newRow("soft-deleted line") << "i-deleted" << 5;
        QTest::newRow("menu position not in the menu") << "i-no-menu" << 0;
        QTest::newRow("unknown line") << "i-none" << 0;
    }

    void stockItemOfTheLine()
    {
        QFETCH(QString, line);
        QFETCH(int, nomenclature);
        QVERIFY(addMenu(db(), 10, 5));
        QVERIFY(addMenu(db(), 11, QVariant()));
        QVERIFY(addMenu(db(), 12, 6, t0));
        QVERIFY(addLines({
            {.uuid = "i-stock", .receipt = "r1", .menu = 10},
            {.uuid = "i-plain", .receipt = "r1", .menu = 11},
            {.uuid = "i-old-menu", .receipt = "r1", .menu = 12},
            {.uuid = "i-deleted", .receipt = "r1", .menu = 10, .deletedAt = t0},
            {.uuid = "i-no-menu", .receipt = "r1", .menu = 99},
        }));

        QCOMPARE(answer(ReceiptItemLogic(line).nomenclatureId()), nomenclature);
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE receipt_item")));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE keg_action")));
        const ReceiptItemLogic logic(QStringLiteral("i1"));

        QVERIFY(failsWithDBException(logic.item()));
        QVERIFY(failsWithDBException(logic.isContainsCode(QStringLiteral("CODE-A"))));
        QVERIFY(failsWithDBException(logic.kegAction()));
        QVERIFY(failsWithDBException(logic.nomenclatureId()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReceiptItemLogic)
#include "tst_receiptitemlogic.moc"
