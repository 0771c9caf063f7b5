#include "queries/MenuLogic.h"
#include "queries/RecipeChangeLogic.h"
#include "queries/RecipeChangeToLogic.h"

#include "support/QueryFixtures.h"
#include "support/QueryTestCase.h"

#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

using namespace QueryFixtures;

namespace {

const qint64 t0 = 1700000000;

// The group list as a sorted list of ids: its order is the database's, its
// repeats are part of the answer.
QStringList sortedGroups(const QString &text)
{
    QStringList ids = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
    ids.sort();
    return ids;
}

} // namespace

class TestMenuLogic : public QObject, public QueryTestCase
{
    Q_OBJECT

    // Stock items 500 (a live recipe), 501 (none) and 502 (soft-deleted, with
    // only an inactive and a soft-deleted recipe); dishes of category 2 with
    // each of them, without one and with one the table lacks; group rules
    // that include by category and by id, exclude, or are soft-deleted.
    bool buildMenu()
    {
        MigratedPointDatabase &rows = db();
        bool ok = addNomenclature(rows, 500, QString()) && addNomenclature(rows, 501, QStringLiteral("keg_alcohol"))
            && addNomenclature(rows, 502, QString())
            && rows.exec(QStringLiteral("UPDATE nomenclature SET deleted_at = ? WHERE id = 502"), {t0})
            && addRecipe(rows, {.id = 1, .uuid = "rc-500", .nomenclature = 500})
            && addRecipe(rows, {.id = 2, .uuid = "rc-502-inactive", .nomenclature = 502, .active = false})
            && addRecipe(rows, {.id = 3, .uuid = "rc-502-deleted", .nomenclature = 502, .deletedAt = t0});
        const QList<DishRow> dishes{
            {.id = 10, .nomenclature = 500, .category = 2},
            {.id = 11, .nomenclature = 501, .category = 2},
            {.id = 12, .nomenclature = 502, .category = 2},
            {.id = 13, .category = 2},
            {.id = 14, .nomenclature = 999, .category = 5},
            {.id = 15, .nomenclature = 500, .category = 7, .active = false, .deletedAt = t0 + 3},
            {.id = 16, .nomenclature = 500, .category = 9},
        };
        for (const DishRow &row : dishes)
            ok = ok && addDish(rows, row);
        const QList<GroupRuleRow> rules{
            {.id = 1, .group = 100, .includeCategory = 2},
            {.id = 2, .group = 100, .includeMenu = 10},
            {.id = 3, .group = 200, .includeCategory = 2},
            {.id = 4, .group = 200, .excludeMenu = 11},
            {.id = 5, .group = 300, .includeMenu = 12},
            {.id = 6, .group = 300, .excludeMenu = 12, .deletedAt = t0},
            {.id = 7, .group = 400, .includeMenu = 13, .deletedAt = t0},
            // One row acting as two rules: it brings category 2 in and keeps dish 13 out.
            {.id = 8, .group = 500, .includeCategory = 2, .excludeMenu = 13},
            {.id = 9, .group = 600, .includeMenu = 16, .excludeMenu = 99},
            {.id = 10, .group = 700, .includeCategory = 9, .deletedAt = t0},
            // A rule without a group must not void the exclusions of the others.
            {.id = 11, .excludeMenu = 10},
        };
        for (const GroupRuleRow &row : rules)
            ok = ok && addGroupRule(rows, row);
        return ok;
    }

private Q_SLOTS:
    void init() { QVERIFY(renew()); }
    void cleanup() { drop(); }

    void modifierGroupsOfADish_data()
    {
        QTest::addColumn<int>("menuId");
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("hasModifiers");

        QTest::newRow("a group by category and by id stands twice")
            << 10 << 2 << QStringList{"100", "100", "200", "500"} << true;
        QTest::newRow("an exclusion drops the whole group") << 11 << 2 << QStringList{"100", "500"} << false;
        QTest::newRow("a soft-deleted exclusion counts as absent; only dead recipes still count")
            << 12 << 2 << QStringList{"100", "200", "300", "500"} << true;
        QTest::newRow("excluded by the row that includes its category; no stock item")
            << 13 << 2 << QStringList{"100", "200"} << false;
        QTest::newRow("no group applies") << 14 << 5 << QStringList{} << false;
        QTest::newRow("a soft-deleted include counts as absent") << 16 << 9 << QStringList{"600"} << true;
        QTest::newRow("the category given decides, not the dish's own") << 10 << 9 << QStringList{"100"} << true;
        QTest::newRow("an item the table lacks") << 77 << 3 << QStringList{} << false;
    }

    void modifierGroupsOfADish()
    {
        QFETCH(int, menuId);
        QFETCH(int, category);
        QFETCH(QStringList, groups);
        QFETCH(bool, hasModifiers);
        QVERIFY(buildMenu());
        const MenuLogic logic(menuId);

        const QString text = answer(logic.groupsRecipeChange(category));
        QCOMPARE(sortedGroups(text), groups);
        QVERIFY(!text.contains(QLatin1Char(' ')));
        QCOMPARE(answer(logic.isMod(category)), hasModifiers);
    }

    void menuItemAndItsStockItem_data()
    {
        QTest::addColumn<int>("menuId");
        QTest::addColumn<bool>("menuFound");
        QTest::addColumn<int>("nomenclature");

        QTest::newRow("live dish") << 10 << true << 500;
        QTest::newRow("a soft-deleted stock item is answered") << 12 << true << 502;
        QTest::newRow("no stock item") << 13 << true << 0;
        QTest::newRow("a stock item the table lacks") << 14 << true << 0;
        QTest::newRow("inactive, soft-deleted dish") << 15 << true << 500;
        QTest::newRow("unknown dish") << 77 << false << 0;
    }

    void menuItemAndItsStockItem()
    {
        QFETCH(int, menuId);
        QFETCH(bool, menuFound);
        QFETCH(int, nomenclature);
        QVERIFY(buildMenu());
        const MenuLogic logic(menuId);

        const Menu menu = answer(logic.menu());
        QCOMPARE(menu.isValid(), menuFound);
        QCOMPARE(menu.id, menuFound ? menuId : 0);
        const Nomenclature stock = answer(logic.nomenclature());
        QCOMPARE(stock.id, nomenclature);
        QCOMPARE(stock.isValid(), nomenclature != 0);
        QCOMPARE(stock.uuid, nomenclature ? QStringLiteral("nomenclature-%1").arg(nomenclature) : QString());
    }

    void wholeRowOfAnInactiveDeletedDish()
    {
        QVERIFY(buildMenu());
        const Menu menu = answer(MenuLogic(15).menu());
        QCOMPARE(menu.uuid, QStringLiteral("menu-15"));
        QCOMPARE(menu.category_id, 7);
        QVERIFY(!menu.is_active);
        QCOMPARE(menu.deleted_at, t0 + 3);
        QCOMPARE(answer(MenuLogic(11).nomenclature()).sale_specification, QStringLiteral("keg_alcohol"));
    }

    void dishSellingAStockItem_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("nomenclature");
        QTest::addColumn<QList<int>>("dishes");

        QTest::newRow("one dish") << 0 << 501 << QList<int>{11};
        QTest::newRow("one of several, deleted ones included") << 0 << 500 << QList<int>{10, 15, 16};
        QTest::newRow("the key plays no part") << 12 << 501 << QList<int>{11};
        QTest::newRow("sold by no dish") << 0 << 888 << QList<int>{0};
    }

    void dishSellingAStockItem()
    {
        QFETCH(int, key);
        QFETCH(int, nomenclature);
        QFETCH(QList<int>, dishes);
        QVERIFY(buildMenu());

        const Menu menu = answer(MenuLogic(key).byNomenclature(nomenclature));
        QVERIFY(dishes.contains(menu.id));
        QCOMPARE(menu.isValid(), menu.id != 0);
    }

    void modifiersAndOptions()
    {
        MigratedPointDatabase &rows = db();
        QVERIFY(addModifier(rows, {.id = 1, .uuid = "m-add"}));
        QVERIFY(addModifier(rows, {.id = 2, .uuid = "m-change", .type = "change", .name = "Замена"}));
        QVERIFY(addModifier(rows, {.id = 3, .uuid = "m-change-inactive", .type = "change", .active = false}));
        QVERIFY(addModifier(rows, {.id = 4, .uuid = "m-change-deleted", .type = "change", .deletedAt = t0}));
        QVERIFY(addModifier(rows, {.id = 5, .uuid = "m-remove", .type = "remove"}));
        QVERIFY(addModifier(rows, {.id = 6, .uuid = "m-other-case", .type = "Change"}));
        QVERIFY(addModifierOption(rows, 12, 2, 4500));
        QVERIFY(addModifierOption(rows, 13, 4, 100, t0));

        // Replacement modifiers whatever their state; the key plays no part.
        for (const QString &key : {QString(), QStringLiteral("m-add")}) {
            QList<int> ids = answer(RecipeChangeLogic(key).listChangeId());
            std::sort(ids.begin(), ids.end());
            QCOMPARE(ids, (QList<int>{2, 3, 4}));
        }

        const RecipeChange byUuid = answer(RecipeChangeLogic(QStringLiteral("m-change")).recipeChange());
        QCOMPARE(byUuid.id, 2);
        QCOMPARE(byUuid.type, QStringLiteral("change"));
        QCOMPARE(byUuid.name, QStringLiteral("Замена"));
        QCOMPARE(answer(RecipeChangeLogic(QString()).byId(4)).deleted_at, t0);
        QCOMPARE(answer(RecipeChangeLogic(QStringLiteral("m-add")).byId(5)).uuid, QStringLiteral("m-remove"));
        QVERIFY(!answer(RecipeChangeLogic(QStringLiteral("m-none")).recipeChange()).isValid());
        QVERIFY(!answer(RecipeChangeLogic(QString()).recipeChange()).isValid());
        QVERIFY(!answer(RecipeChangeLogic(QString()).byId(99)).isValid());

        const RecipeChangeTo option = answer(RecipeChangeToLogic(12).recipeChangeTo());
        QCOMPARE(option.recipe_change_id, 2);
        QCOMPARE(option.price, 4500);
        QCOMPARE(option.step_quantity, 0.5);
        QVERIFY(option.is_sub_free);
        QCOMPARE(answer(RecipeChangeToLogic(13).recipeChangeTo()).deleted_at, t0);
        const RecipeChangeTo missing = answer(RecipeChangeToLogic(99).recipeChangeTo());
        QVERIFY(!missing.isValid());
        QCOMPARE(missing.recipe_change_id, 0);

        QVERIFY(rows.exec(QStringLiteral("DELETE FROM recipe_change WHERE type = 'change'")));
        QVERIFY(answer(RecipeChangeLogic(QString()).listChangeId()).isEmpty());
    }

    // A flow on the pool never needs a second pool thread for its answer.
    void answeredAtOnceOnAPoolThread()
    {
        QVERIFY(buildMenu());
        QVERIFY(addModifier(db(), {.id = 2, .uuid = "m-change", .type = "change"}));
        QVERIFY(addModifierOption(db(), 12, 2, 4500));
        const auto onPool = QtConcurrent::run([] {
            const MenuLogic logic(10);
            const auto menu = logic.menu();
            const auto stock = logic.nomenclature();
            const auto groups = logic.groupsRecipeChange(2);
            const auto mod = logic.isMod(2);
            const auto byStock = logic.byNomenclature(501);
            const auto ids = RecipeChangeLogic(QString()).listChangeId();
            const auto modifier = RecipeChangeLogic(QString()).byId(2);
            const auto option = RecipeChangeToLogic(12).recipeChangeTo();
            return menu.isFinished() && stock.isFinished() && groups.isFinished() && mod.isFinished()
                && byStock.isFinished() && ids.isFinished() && modifier.isFinished() && option.isFinished()
                && menu.result().id == 10 && option.result().id == 12 && ids.result() == QList<int>{2};
        });
        QVERIFY(answer(onPool));
    }

    void failedStatementEndsTheAnswer()
    {
        TestSupport::LogCapture log;
        QVERIFY(db().exec(QStringLiteral("DROP TABLE recipe_change_group_rule")));
        QVERIFY(failsWithDBException(MenuLogic(10).groupsRecipeChange(2)));
        QVERIFY(failsWithDBException(MenuLogic(10).isMod(2)));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE nomenclature")));
        QVERIFY(failsWithDBException(MenuLogic(10).nomenclature()));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE menu")));
        QVERIFY(failsWithDBException(MenuLogic(10).menu()));
        QVERIFY(failsWithDBException(MenuLogic(0).byNomenclature(500)));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE recipe_change")));
        QVERIFY(failsWithDBException(RecipeChangeLogic(QStringLiteral("m")).recipeChange()));
        QVERIFY(failsWithDBException(RecipeChangeLogic(QString()).byId(1)));
        QVERIFY(failsWithDBException(RecipeChangeLogic(QString()).listChangeId()));
        QVERIFY(db().exec(QStringLiteral("DROP TABLE recipe_change_to")));
        QVERIFY(failsWithDBException(RecipeChangeToLogic(12).recipeChangeTo()));
        QVERIFY(log.lines(3).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMenuLogic)
#include "tst_menulogic.moc"
