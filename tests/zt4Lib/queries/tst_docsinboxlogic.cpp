#include "core/exceptions/DBException.h"
#include "queries/DocsInBoxLogic.h"
#include "support/EgaisFixtures.h"
#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QDateTime>
#include <QTest>

using namespace EgaisFixtures;
using QueryFixtures::answer;

namespace {

const QString kReceipt = QStringLiteral("r-1");
const QString kOther = QStringLiteral("r-2");
constexpr int kVodka = 10;
constexpr int kGin = 11;
constexpr int kCocktail = 12; // sold by recipe
constexpr int kVodkaMenu = 100;
constexpr int kGinMenu = 101;
constexpr int kCocktailMenu = 102;
constexpr int kSour = 50;
constexpr int kFizz = 51;

QStringList uuids(const QList<DocsInBox> &rows)
{
    QStringList list;
    for (const DocsInBox &row : rows)
        list << row.uuid;
    return list;
}

} // namespace

// The outbox queries on a small point: two receipts, a nomenclature sold by
// piece, one sold by recipe, and their outbox rows.
class TestDocsInBoxLogic : public QObject, public QueryTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(renew());
        QVERIFY(addStrongAlcohol(db(), kVodka));
        QVERIFY(addStrongAlcohol(db(), kGin));
        QVERIFY(addStrongAlcohol(db(), kCocktail, QStringLiteral("recipe")));
        QVERIFY(addPosition(db(), kVodkaMenu, kVodka));
        QVERIFY(addPosition(db(), kGinMenu, kGin));
        QVERIFY(addPosition(db(), kCocktailMenu, kCocktail));
        QVERIFY(addRecipe(db(), kSour, kCocktail));
        QVERIFY(addRecipe(db(), kFizz, kCocktail));
        QVERIFY(EgaisFixtures::addReceipt(db(), kReceipt));
        QVERIFY(EgaisFixtures::addReceipt(db(), kOther));
    }
    void cleanup() { drop(); }

    // A row exactly a day old is still offered, one a second older is not;
    // sent rows never are; the oldest comes first.
    void unsentOfTheLastDay()
    {
        const qint64 now = 1800000000;
        QVERIFY(addRow(db(), row("a-day", DocsInBoxOperation::ADD_ITEM, kReceipt, (now - 86400) * 1000)));
        QVERIFY(addRow(db(), row("too-old", DocsInBoxOperation::ADD_ITEM, kReceipt, (now - 86401) * 1000 + 999)));
        QVERIFY(addRow(db(), row("newest", DocsInBoxOperation::CHANGE_ITEM, kReceipt, now * 1000)));
        QVERIFY(addRow(db(), row("middle", DocsInBoxOperation::CLOSE_ORDER, kOther, (now - 3600) * 1000)));
        QVERIFY(addRow(db(), row("sent", DocsInBoxOperation::ADD_ITEM, kReceipt, now * 1000, true)));
        QCOMPARE(uuids(answer(DocsInBoxLogic().listIsNotSend(now))), (QStringList{"a-day", "middle", "newest"}));
        // Two days on, none of them is offered any more.
        QVERIFY(answer(DocsInBoxLogic().listIsNotSend(now + 2 * 86400)).isEmpty());
    }

    // Each integrator item's latest row counts: a deleted item and the order
    // rows drop out, a changed one shows its last change.
    void itemsOfTheOrder()
    {
        QVERIFY(addRow(db(), itemRow("add-a", DocsInBoxOperation::ADD_ITEM, kReceipt, 1000, "dx-a", "i-1", kVodka)));
        QVERIFY(addRow(db(), itemRow("change-a1", DocsInBoxOperation::CHANGE_ITEM, kReceipt, 2000, "dx-a", "i-2", kVodka)));
        QVERIFY(addRow(db(), itemRow("change-a2", DocsInBoxOperation::CHANGE_ITEM, kReceipt, 3000, "dx-a", "i-2", kVodka)));
        QVERIFY(addRow(db(), itemRow("add-b", DocsInBoxOperation::ADD_ITEM, kReceipt, 1500, "dx-b", "i-3", kGin)));
        QVERIFY(addRow(db(), itemRow("delete-b", DocsInBoxOperation::DELETE_ITEM, kReceipt, 2500, "dx-b", "i-3", kGin)));
        QVERIFY(addRow(db(), itemRow("add-c", DocsInBoxOperation::ADD_ITEM, kReceipt, 1200, "dx-c", "i-4", kGin)));
        QVERIFY(addRow(db(), row("close", DocsInBoxOperation::CLOSE_ORDER, kReceipt, 4000)));
        QVERIFY(addRow(db(), itemRow("elsewhere", DocsInBoxOperation::ADD_ITEM, kOther, 1000, "dx-z", "i-9", kVodka)));
        QCOMPARE(uuids(answer(DocsInBoxLogic().listForOrder(kReceipt))), (QStringList{"change-a2", "add-c"}));
        QVERIFY(answer(DocsInBoxLogic().listForOrder(QStringLiteral("none"))).isEmpty());
    }

    void singleRowLookups()
    {
        DocsInBox close = row("close", DocsInBoxOperation::CLOSE_ORDER, kReceipt, 1000, true);
        close.body = QStringLiteral(R"({"receipt":{"cashMachine":"Касса 7"},"items":[]})");
        close.receipt_identity_uuid = QStringLiteral("identity-1");
        QVERIFY(addRow(db(), close));
        DocsInBox refused = row("refused", DocsInBoxOperation::CLOSE_ORDER, kOther, 1000, true);
        refused.status = ReceiptItemEgaisStatus::BLOCKED_STATUS;
        refused.receipt_identity_uuid = QStringLiteral("identity-2");
        refused.body = QStringLiteral("not json");
        QVERIFY(addRow(db(), refused));

        QCOMPARE(answer(DocsInBoxLogic(QStringLiteral("close")).docsInBox()).toJson(), close.toJson());
        QVERIFY(!answer(DocsInBoxLogic(QStringLiteral("none")).docsInBox()).isValid());
        QCOMPARE(answer(DocsInBoxLogic(QStringLiteral("close")).cashMashine()), QStringLiteral("Касса 7"));
        QCOMPARE(answer(DocsInBoxLogic(QStringLiteral("refused")).cashMashine()), QString());
        QCOMPARE(answer(DocsInBoxLogic(QStringLiteral("none")).cashMashine()), QString());
        QCOMPARE(answer(DocsInBoxLogic().receiptIdentityUuid(kReceipt)), QStringLiteral("identity-1"));
        QCOMPARE(answer(DocsInBoxLogic().receiptIdentityUuid(kOther)), QString());
        QVERIFY(answer(DocsInBoxLogic().successClosed(kReceipt)));
        QVERIFY(!answer(DocsInBoxLogic().successClosed(kOther)));
    }

    // A product deleted and added again answers its new integrator item id.
    void latestItemIds()
    {
        QVERIFY(EgaisFixtures::addItem(db(), "i-1", kReceipt, kVodkaMenu, 15050, 0, 5));
        QVERIFY(EgaisFixtures::addItem(db(), "i-2", kReceipt, kVodkaMenu, 15050));
        QVERIFY(EgaisFixtures::addItem(db(), "c-1", kReceipt, kCocktailMenu, 30000, kSour, 5));
        QVERIFY(EgaisFixtures::addItem(db(), "c-2", kReceipt, kCocktailMenu, 30000, kSour));
        QVERIFY(addRow(db(), itemRow("v1", DocsInBoxOperation::ADD_ITEM, kReceipt, 1000, "dx-old", "i-1", kVodka, true)));
        QVERIFY(addRow(db(), itemRow("v2", DocsInBoxOperation::DELETE_ITEM, kReceipt, 2000, "dx-old", "i-1", kVodka, true)));
        QVERIFY(addRow(db(), itemRow("v3", DocsInBoxOperation::ADD_ITEM, kReceipt, 3000, "dx-new", "i-2", kVodka)));
        QVERIFY(addRow(db(), itemRow("c1", DocsInBoxOperation::ADD_ITEM, kReceipt, 1000, "dx-c-old", "c-1", kCocktail, true)));
        QVERIFY(addRow(db(), itemRow("c2", DocsInBoxOperation::DELETE_ITEM, kReceipt, 2000, "dx-c-old", "c-1", kCocktail, true)));
        QVERIFY(addRow(db(), itemRow("c3", DocsInBoxOperation::ADD_ITEM, kReceipt, 3000, "dx-c-new", "c-2", kCocktail)));
        QCOMPARE(answer(DocsInBoxLogic().byReceiptAndNomenclature(kReceipt, kVodka)), QStringLiteral("dx-new"));
        QCOMPARE(answer(DocsInBoxLogic().byReceiptAndRecipe(kReceipt, kSour)), QStringLiteral("dx-c-new"));
        QCOMPARE(answer(DocsInBoxLogic().byReceiptAndRecipe(kReceipt, kFizz)), QString());
        QCOMPARE(answer(DocsInBoxLogic().byReceiptAndNomenclature(kOther, kVodka)), QString());
    }

    // Deleted items and other receipts' items are not counted.
    void liveItemCounts_data()
    {
        QTest::addColumn<bool>("recipe");
        QTest::addColumn<int>("live");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("more");
        QTest::newRow("one, threshold 1") << false << 1 << 1 << false;
        QTest::newRow("two, threshold 1") << false << 2 << 1 << true;
        QTest::newRow("none, threshold 0") << false << 0 << 0 << false;
        QTest::newRow("one, threshold 0") << false << 1 << 0 << true;
        QTest::newRow("recipe one, threshold 1") << true << 1 << 1 << false;
        QTest::newRow("recipe two, threshold 1") << true << 2 << 1 << true;
        QTest::newRow("recipe none, threshold 0") << true << 0 << 0 << false;
    }
    void liveItemCounts()
    {
        QFETCH(bool, recipe);
        QFETCH(int, live);
        QFETCH(int, threshold);
        QFETCH(bool, more);
        const int menu = recipe ? kCocktailMenu : kVodkaMenu;
        const int recipeId = recipe ? kSour : 0;
        for (int i = 0; i < live; ++i)
            QVERIFY(EgaisFixtures::addItem(db(), QStringLiteral("live-%1").arg(i), kReceipt, menu, 100, recipeId));
        QVERIFY(EgaisFixtures::addItem(db(), "deleted", kReceipt, menu, 100, recipeId, 5));
        QVERIFY(EgaisFixtures::addItem(db(), "other-receipt", kOther, menu, 100, recipeId));
        QVERIFY(EgaisFixtures::addItem(db(), "other-recipe", kReceipt, kCocktailMenu, 100, kFizz));
        QVERIFY(EgaisFixtures::addItem(db(), "other-product", kReceipt, kGinMenu, 100));
        const bool answered = recipe ? answer(DocsInBoxLogic().hasCountByRecipeId(kReceipt, kSour, threshold))
                                     : answer(DocsInBoxLogic().hasCountByNomenclatureId(kReceipt, kVodka, threshold));
        QCOMPARE(answered, more);
    }

    // The all-rows flag clear looks at the product's earlier unsent rows only;
    // set, at any earlier unsent row of the receipt.
    void earlierUnsentRows_data()
    {
        QTest::addColumn<bool>("recipe");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<bool>("allRows");
        QTest::addColumn<bool>("free");
        // Unsent: a vodka add at 2000, a gin add at 1000, a cocktail (sour) add at 1500; a sent vodka row at 500.
        QTest::newRow("vodka after its add") << false << qint64(2001) << false << false;
        QTest::newRow("vodka at its add's time") << false << qint64(2000) << false << true;
        QTest::newRow("vodka before its add") << false << qint64(1999) << false << true;
        QTest::newRow("any row, before all") << false << qint64(1000) << true << true;
        QTest::newRow("any row, after the gin") << false << qint64(1001) << true << false;
        QTest::newRow("sour after its add") << true << qint64(1501) << false << false;
        QTest::newRow("sour at its add's time") << true << qint64(1500) << false << true;
        QTest::newRow("recipe 0, all rows") << true << qint64(1001) << true << false;
    }
    void earlierUnsentRows()
    {
        QFETCH(bool, recipe);
        QFETCH(qint64, at);
        QFETCH(bool, allRows);
        QFETCH(bool, free);
        QVERIFY(EgaisFixtures::addItem(db(), "v", kReceipt, kVodkaMenu, 100));
        QVERIFY(EgaisFixtures::addItem(db(), "g", kReceipt, kGinMenu, 100));
        QVERIFY(EgaisFixtures::addItem(db(), "c", kReceipt, kCocktailMenu, 100, kSour));
        QVERIFY(addRow(db(), itemRow("sent", DocsInBoxOperation::ADD_ITEM, kReceipt, 500, "dx-v0", "v", kVodka, true)));
        QVERIFY(addRow(db(), itemRow("vodka", DocsInBoxOperation::ADD_ITEM, kReceipt, 2000, "dx-v", "v", kVodka)));
        QVERIFY(addRow(db(), itemRow("gin", DocsInBoxOperation::ADD_ITEM, kReceipt, 1000, "dx-g", "g", kGin)));
        QVERIFY(addRow(db(), itemRow("sour", DocsInBoxOperation::ADD_ITEM, kReceipt, 1500, "dx-c", "c", kCocktail)));
        QVERIFY(addRow(db(), itemRow("elsewhere", DocsInBoxOperation::ADD_ITEM, kOther, 10, "dx-o", "o", kVodka)));
        const bool answered = recipe
            ? answer(DocsInBoxLogic().allSendWithRecipe(kReceipt, allRows ? 0 : kSour, at, allRows))
            : answer(DocsInBoxLogic().allSendWithNomenclature(kReceipt, kVodka, at, allRows));
        QCOMPARE(answered, free);
    }

    // Two live items of 150.50 each make price 301 and quantity 2; deleted
    // items and other products do not count; no live item gives an empty id.
    void itemFigures()
    {
        QVERIFY(EgaisFixtures::addItem(db(), "v1", kReceipt, kVodkaMenu, 15050));
        QVERIFY(EgaisFixtures::addItem(db(), "v2", kReceipt, kVodkaMenu, 15050));
        QVERIFY(EgaisFixtures::addItem(db(), "v3", kReceipt, kVodkaMenu, 99999, 0, 5));
        QVERIFY(EgaisFixtures::addItem(db(), "g1", kReceipt, kGinMenu, 70000));
        QVERIFY(EgaisFixtures::addItem(db(), "c1", kReceipt, kCocktailMenu, 30025, kSour));
        QVERIFY(EgaisFixtures::addItem(db(), "c2", kReceipt, kCocktailMenu, 50000, kFizz));
        // A recipe repeated under another uuid is still one recipe.
        QVERIFY(QueryFixtures::addRecipe(db(), {.id = kSour, .uuid = "recipe-sour-copy", .nomenclature = kCocktail,
                                                .deletedAt = 5}));

        QCOMPARE(answer(DocsInBoxLogic().dxbxItemsByNomenclatureId(kReceipt, kVodka)),
                 (QJsonObject{{"nomenclatureId", nomenclatureUuid(kVodka)}, {"nomenclatureCode", kVodka},
                              {"price", 301.0}, {"quantity", 2}}));
        QCOMPARE(answer(DocsInBoxLogic().dxbxItemsByRecipeId(kReceipt, kSour)),
                 (QJsonObject{{"nomenclatureId", "recipe-uuid-50"}, {"nomenclatureCode", kSour}, {"price", 300.25},
                              {"quantity", 1}}));
        QCOMPARE(answer(DocsInBoxLogic().dxbxItemsByNomenclatureId(kOther, kVodka)),
                 (QJsonObject{{"nomenclatureId", ""}, {"nomenclatureCode", kVodka}, {"price", 0.0}, {"quantity", 0}}));
    }

    void failuresReachTheCaller()
    {
        QVERIFY(db().exec(QStringLiteral("DROP TABLE docs_in_box")));
        QVERIFY(QueryFixtures::failsWithDBException(DocsInBoxLogic().listIsNotSend()));
        QVERIFY(QueryFixtures::failsWithDBException(DocsInBoxLogic().allSendWithRecipe(kReceipt, 0, 1, true)));
    }
};

QTEST_MAIN(TestDocsInBoxLogic)
#include "tst_docsinboxlogic.moc"
