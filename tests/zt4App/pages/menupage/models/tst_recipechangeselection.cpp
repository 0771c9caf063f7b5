#include "pages/menupage/models/RecipeChangeSelection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// The modifier dialog's rules on hand-made rows: ticking, quantities with the
// step correction and the group limit, and the exported JSON.
class TestRecipeChangeSelection : public QObject
{
    Q_OBJECT
private:
    static RecipeChangeRow change(int group, int nomenclature, bool isDefault, int option, int price = 0)
    {
        RecipeChangeRow row;
        row.type = RecipeChangeRow::TYPE_CHANGE;
        row.id = group;
        row.group_number = group;
        row.nomenclature_id = nomenclature;
        row.is_default = isDefault;
        row.isChecked = isDefault;
        row.recipe_change_to_id = option;
        row.price = price;
        row.step_max = row.initialStepMax = 999;
        return row;
    }

    static RecipeChangeRow extra(int group, int nomenclature, bool multiple, int option, int price = 0)
    {
        RecipeChangeRow row;
        row.type = RecipeChangeRow::TYPE_ADD;
        row.id = group;
        row.group_number = group;
        row.nomenclature_id = nomenclature;
        row.is_multiple = multiple;
        row.recipe_change_to_id = option;
        row.price = price;
        row.step_quantity = 0.5;
        row.step_max = row.initialStepMax = 999;
        return row;
    }

    static RecipeChangeRow ingredient(int nomenclature, int recipe)
    {
        RecipeChangeRow row;
        row.type = RecipeChangeRow::TYPE_REMOVE;
        row.is_default = true;
        row.is_multiple = true;
        row.group_number = -1;
        row.nomenclature_id = nomenclature;
        row.nomenclature_recipe_id = recipe;
        row.isChecked = true;
        return row;
    }

    static QString exported(const QList<RecipeChangeRow> &rows)
    {
        return QString::fromUtf8(QJsonDocument(RecipeChangeSelection::toJson(rows)).toJson(QJsonDocument::Compact));
    }

private Q_SLOTS:
    void replacementTakesThePlaceOfTheDefault()
    {
        QList<RecipeChangeRow> rows{change(5, 10, true, 51), change(5, 11, false, 51, 3000),
                                    change(5, 12, false, 52, 4000)};
        rows[2].isChecked = true;
        rows[2].quantity = 1;
        QVERIFY(RecipeChangeSelection::setChecked(rows, 1, true));
        QCOMPARE(rows[0].isChecked, false);
        QCOMPARE(rows[0].quantity, 0.0);
        QCOMPARE(rows[2].isChecked, false);
        QCOMPARE(rows[2].quantity, 0.0);
        QCOMPARE(rows[1].isChecked, true);
        QCOMPARE(rows[1].quantity, 1.0);
        QCOMPARE(exported(rows),
                 QStringLiteral("{\"modItems\":[{\"isRemoved\":false,\"price\":3000,\"qty\":1,\"recipeChangeToId\":51,"
                                "\"remove_nomenclature_id\":11,\"remove_nomenclature_recipe_id\":0,"
                                "\"stepQuantity\":0}]}"));
        // The radio button only ever writes true; choosing it again changes nothing.
        QVERIFY(!RecipeChangeSelection::setChecked(rows, 1, true));
    }

    void untouchedNewLineExportsOnlyRequiredExtras()
    {
        QList<RecipeChangeRow> rows{change(5, 10, true, 51), extra(7, 20, true, 71), ingredient(30, 0)};
        QCOMPARE(exported(rows), QStringLiteral("{\"modItems\":[]}"));

        RecipeChangeRow required = extra(8, 21, false, 81, 1500);
        required.is_required = true;
        required.isChecked = true;
        required.quantity = 2;
        rows << required;
        QCOMPARE(exported(rows),
                 QStringLiteral("{\"modItems\":[{\"isRemoved\":false,\"price\":1500,\"qty\":2,\"recipeChangeToId\":81,"
                                "\"remove_nomenclature_id\":21,\"remove_nomenclature_recipe_id\":0,"
                                "\"stepQuantity\":0.5}]}"));
    }

    void leftOutIngredientHidesItsExtra()
    {
        QList<RecipeChangeRow> rows{ingredient(30, 4), extra(7, 30, true, 71, 900), ingredient(31, 0)};
        rows[1].nomenclature_recipe_id = 4;
        QVERIFY(RecipeChangeSelection::setChecked(rows, 1, true));
        QVERIFY(RecipeChangeSelection::setChecked(rows, 0, false));
        QCOMPARE(exported(rows),
                 QStringLiteral("{\"modItems\":[{\"isRemoved\":true,\"price\":0,\"qty\":0,\"recipeChangeToId\":0,"
                                "\"remove_nomenclature_id\":30,\"remove_nomenclature_recipe_id\":4,"
                                "\"stepQuantity\":0}]}"));
        // Kept in, the extra is exported again.
        QVERIFY(RecipeChangeSelection::setChecked(rows, 0, true));
        const QJsonArray items = RecipeChangeSelection::toJson(rows).value(QStringLiteral("modItems")).toArray();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).toObject().value(QStringLiteral("recipeChangeToId")).toInt(), 71);
    }

    void tickingAnExtra_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<int>("maxSteps");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<double>("quantity");

        QTest::newRow("multiple, no limit, ticked") << true << 0 << true << 1.0;
        QTest::newRow("multiple, no limit, unticked") << true << 0 << false << 0.0;
        QTest::newRow("multiple, limited: the quantity stays") << true << 3 << true << 0.0;
        QTest::newRow("single: step_min") << false << 0 << true << 2.0;
    }

    void tickingAnExtra()
    {
        QFETCH(bool, multiple);
        QFETCH(int, maxSteps);
        QFETCH(bool, checked);
        QFETCH(double, quantity);

        QList<RecipeChangeRow> rows{extra(7, 20, multiple, 71)};
        rows[0].max_steps = maxSteps;
        rows[0].step_min = 2;
        if (!checked) {
            rows[0].isChecked = true;
            rows[0].quantity = 1;
        }
        QVERIFY(RecipeChangeSelection::setChecked(rows, 0, checked));
        QCOMPARE(rows[0].isChecked, checked);
        QCOMPARE(rows[0].quantity, quantity);
    }

    void singleExtraUnselectsTheOthersOfItsGroup()
    {
        QList<RecipeChangeRow> rows{extra(7, 20, false, 71), extra(7, 21, false, 72), extra(8, 22, false, 81)};
        rows[0].isChecked = true;
        rows[0].quantity = 3;
        rows[2].isChecked = true;
        rows[2].quantity = 1;
        rows[1].step_min = 1;
        QVERIFY(RecipeChangeSelection::setChecked(rows, 1, true));
        QCOMPARE(rows[0].isChecked, false);
        QCOMPARE(rows[0].quantity, 0.0);
        QCOMPARE(rows[1].isChecked, true);
        QCOMPARE(rows[1].quantity, 1.0);
        // Another group keeps its choice.
        QCOMPARE(rows[2].isChecked, true);
        QCOMPARE(rows[2].quantity, 1.0);
    }

    void quantitySteps_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("written");
        QTest::addColumn<double>("result");

        // The line carried 1.5; the spin box writes the shown value plus or minus one.
        QTest::newRow("up from 1.5") << 1.5 << 2.5 << 2.0;
        QTest::newRow("down from 2") << 2.0 << 1.0 << 1.5;
        QTest::newRow("down from 1.5") << 1.5 << 0.5 << 1.0;
        QTest::newRow("up from 1") << 1.0 << 2.0 << 1.5;
        QTest::newRow("down from 1") << 1.0 << 0.0 << 0.0;
        QTest::newRow("up from 3") << 3.0 << 4.0 << 4.0;
    }

    void quantitySteps()
    {
        QFETCH(double, from);
        QFETCH(double, written);
        QFETCH(double, result);

        QList<RecipeChangeRow> rows{extra(7, 20, true, 71)};
        rows[0].beginQuantity = 1.5;
        rows[0].quantity = from;
        rows[0].isChecked = true;
        RecipeChangeSelection::setQuantity(rows, 0, written);
        QCOMPARE(rows[0].quantity, result);
        // A multiple-choice extra is chosen while it has a quantity.
        QCOMPARE(rows[0].isChecked, result != 0.0);
    }

    void quantityIsIgnored_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("required");

        QTest::newRow("required extra to 0") << RecipeChangeRow::TYPE_ADD << true;
        QTest::newRow("replacement") << RecipeChangeRow::TYPE_CHANGE << false;
        QTest::newRow("ingredient") << RecipeChangeRow::TYPE_REMOVE << false;
    }

    void quantityIsIgnored()
    {
        QFETCH(QString, type);
        QFETCH(bool, required);

        QList<RecipeChangeRow> rows{extra(7, 20, true, 71)};
        rows[0].type = type;
        rows[0].is_required = required;
        rows[0].isChecked = true;
        rows[0].quantity = 1;
        QVERIFY(!RecipeChangeSelection::setQuantity(rows, 0, 0.0));
        QCOMPARE(rows[0].quantity, 1.0);
        QCOMPARE(rows[0].isChecked, true);
    }

    void groupLimitFreezesAndReleasesTheMaxima()
    {
        QList<RecipeChangeRow> rows{extra(9, 20, true, 91), extra(9, 21, true, 92), extra(9, 22, true, 93),
                                    extra(10, 23, true, 101)};
        for (RecipeChangeRow &row : rows) {
            row.max_steps = 3;
            row.step_max = row.initialStepMax = 5;
        }
        QVERIFY(RecipeChangeSelection::setQuantity(rows, 0, 1));
        QVERIFY(RecipeChangeSelection::setQuantity(rows, 0, 2));
        QVERIFY(RecipeChangeSelection::setQuantity(rows, 1, 1));
        QCOMPARE(RecipeChangeSelection::checkGroupQty(rows, 0), 3.0);
        QCOMPARE(rows[0].step_max, 2);
        QCOMPARE(rows[1].step_max, 1);
        QCOMPARE(rows[2].step_max, 0);
        QCOMPARE(rows[3].step_max, 5);

        QVERIFY(RecipeChangeSelection::setQuantity(rows, 0, 1));
        for (const RecipeChangeRow &row : rows)
            QCOMPARE(row.step_max, 5);
    }
};

QTEST_GUILESS_MAIN(TestRecipeChangeSelection)
#include "tst_recipechangeselection.moc"
