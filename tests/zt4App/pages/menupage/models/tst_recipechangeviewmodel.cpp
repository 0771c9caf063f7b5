#include "pages/menupage/models/RecipeChangeViewModel.h"

#include "env/AppEnv.h"
#include "support/MenuViewFixtures.h"
#include "support/ModelRoles.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using MenuViewFixtures::add;

namespace {

constexpr int kDish = 1;
constexpr int kRecipe = 50;
const QString kGroups = QStringLiteral("3,12");
const QString kLine = QStringLiteral("item-1");

} // namespace

// The modifier chooser over a real point database: which rows a dish, its
// recipe and its groups give, and how they are preselected for a new line and
// for a line being edited.
//
// The recipe holds cheese (601, may be left out), sauce (602 of recipe 70, may
// be left out), a bun (603, stays) and a deleted ingredient. Group 3 offers
// two replacements of the bun (options 611, 612 priced by write-off, 613 priced
// by size; and 621), a replacement of an ingredient the recipe lacks, a single
// extra of bacon (641, from 2 steps) and a required extra of onion (651).
// Group 1 offers an extra of its own.
class TestRecipeChangeViewModel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<RecipeChangeViewModel> m_model;

    void fill()
    {
        QVERIFY(add(*m_db, "menu", {{"id", kDish}, {"nomenclature_id", 500}}));
        QVERIFY(add(*m_db, "recipe", {{"id", kRecipe}, {"nomenclature_id", 500}, {"quantity_in", 2},
                                      {"recipe_size_id", 3}, {"is_active", 1}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 70}, {"nomenclature_id", 602}, {"name", "Острый"}, {"is_active", 1}}));
        const QList<QPair<int, QString>> stock{{601, "Сыр"},         {602, "Соус"},  {603, "Булка"},
                                               {611, "Булка ржаная"}, {612, "Лаваш"}, {613, "Булка с кунжутом"},
                                               {621, "Булка без глютена"}, {641, "Бекон"}, {651, "Лук"},
                                               {661, "Перец"}, {699, "Огурец"}};
        for (const auto &[id, name] : stock) {
            QVERIFY(add(*m_db, "nomenclature",
                        {{"id", id}, {"uuid", QStringLiteral("nom-%1").arg(id)}, {"name", name}}));
        }
        QVERIFY(add(*m_db, "recipe_item", {{"id", 1}, {"recipe_id", kRecipe}, {"nomenclature_id", 601},
                                           {"can_remove", 1}}));
        QVERIFY(add(*m_db, "recipe_item", {{"id", 2}, {"recipe_id", kRecipe}, {"nomenclature_id", 602},
                                           {"nomenclature_recipe_id", 70}, {"can_remove", 1}}));
        QVERIFY(add(*m_db, "recipe_item", {{"id", 3}, {"recipe_id", kRecipe}, {"nomenclature_id", 603},
                                           {"can_remove", 0}}));
        // What the recipe writes off of the write-off priced option's stock item.
        QVERIFY(add(*m_db, "recipe_item", {{"id", 5}, {"recipe_id", kRecipe}, {"nomenclature_id", 612},
                                           {"can_remove", 0}, {"quantity_writeoff", 0.5}}));
        QVERIFY(add(*m_db, "recipe_item", {{"id", 4}, {"recipe_id", kRecipe}, {"nomenclature_id", 604},
                                           {"can_remove", 1}, {"deleted_at", 5}}));
        QVERIFY(add(*m_db, "recipe_change_group", {{"id", 3}, {"name", "Соусы"}}));

        auto modifier = [&](int id, int group, const QString &type, const QVariantMap &more = {}) {
            QVariantMap row{{"id", id}, {"recipe_change_group_id", group}, {"type", type}, {"is_active", 1},
                            {"is_multiple", 0}, {"is_required", 0}, {"name", QStringLiteral("Модификатор %1").arg(id)}};
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                row.insert(it.key(), it.value());
            QVERIFY(add(*m_db, "recipe_change", row));
        };
        auto option = [&](int id, int modifier, int nomenclature, int price, const QVariantMap &more = {}) {
            QVariantMap row{{"id", id}, {"recipe_change_id", modifier}, {"nomenclature_id", nomenclature},
                            {"price", price}, {"step_quantity", 0.5}};
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                row.insert(it.key(), it.value());
            QVERIFY(add(*m_db, "recipe_change_to", row));
        };
        modifier(1, 3, "change", {{"nomenclature_id", 603}});
        option(11, 1, 611, 100, {{"by_writeoff", 0}});
        option(12, 1, 612, 1000, {{"by_writeoff", 1}});
        option(13, 1, 613, 500, {{"by_writeoff", 0}});
        QVERIFY(add(*m_db, "recipe_change_to_size", {{"id", 1}, {"recipe_change_to_id", 13}, {"recipe_size_id", 3},
                                                     {"price", 777}}));
        modifier(2, 3, "change", {{"nomenclature_id", 603}});
        option(21, 2, 621, 200, {{"by_writeoff", 0}});
        modifier(3, 3, "change", {{"nomenclature_id", 699}});
        option(31, 3, 611, 100);
        modifier(4, 3, "add", {{"max_steps", 0}});
        option(41, 4, 641, 300, {{"step_min", 2}});
        modifier(5, 3, "add", {{"is_required", 1}, {"is_multiple", 1}, {"max_steps", 0}});
        option(51, 5, 651, 150, {{"step_max", 5}});
        modifier(6, 1, "add", {{"is_multiple", 1}, {"max_steps", 0}});
        option(61, 6, 661, 50);
        modifier(8, 3, "add", {{"deleted_at", 5}});
        option(81, 8, 661, 50);
        modifier(9, 3, "add");
        option(91, 9, 661, 50, {{"deleted_at", 5}});

        auto loaded = m_env->recipeModel.update();
        QVERIFY(TestSupport::waitFor(loaded));
    }

    void load(int recipeId, const QString &groups, const QString &item = QString())
    {
        m_model->filterByMenuId(kDish, recipeId, groups, item);
        QVERIFY(TestSupport::settlePoolWork());
    }

    QVariant role(int row, int role) const { return m_model->data(ModelRoles::rowIndex(row), role); }

    // "type nomenclature checked quantity price" for every row, in list order.
    QStringList shown() const
    {
        QStringList rows;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(role(row, RecipeChangeViewModel::TypeRole).toString())
                        .arg(role(row, RecipeChangeViewModel::NomenclatureIdRole).toInt())
                        .arg(role(row, RecipeChangeViewModel::IsCheckedRole).toBool() ? "on" : "off")
                        .arg(role(row, RecipeChangeViewModel::QuantityRole).toDouble())
                        .arg(role(row, RecipeChangeViewModel::PriceRole).toInt());
        }
        return rows;
    }

    int rowOf(int nomenclature) const
    {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (role(row, RecipeChangeViewModel::NomenclatureIdRole).toInt() == nomenclature)
                return row;
        }
        return -1;
    }

    QString exported() const
    {
        return QString::fromUtf8(QJsonDocument(m_model->toJson()).toJson(QJsonDocument::Compact));
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_model = std::make_unique<RecipeChangeViewModel>(m_env.get());
        new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_model.get());
        fill();
        m_model->setEnabled(true);
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_model.reset();
        m_env.reset();
        m_db.reset();
    }

    void newLineStartsFromTheDefaults()
    {
        load(kRecipe, kGroups);
        // The bun's two replacements share one default row; the write-off option
        // costs its share (0.5 of a recipe of 2) of 1000, the sized one its size price.
        QCOMPARE(shown(), (QStringList{"change 603 on 0 0", "change 611 off 0 100", "change 612 off 0 250",
                                       "change 613 off 0 777", "change 621 off 0 200", "add 641 off 2 300",
                                       "add 651 on 1 150", "remove 601 on 0 0", "remove 602 on 0 0"}));
        const int bacon = rowOf(641);
        QCOMPARE(role(bacon, RecipeChangeViewModel::MinStepRole), QVariant(2));
        QCOMPARE(role(bacon, RecipeChangeViewModel::MaxStepRole), QVariant(999));
        QCOMPARE(role(rowOf(651), RecipeChangeViewModel::MinStepRole), QVariant(0));
        QCOMPARE(role(rowOf(602), RecipeChangeViewModel::NameRole), QVariant(QStringLiteral("Соус (Острый)")));
        QCOMPARE(role(rowOf(601), RecipeChangeViewModel::NameRole), QVariant(QStringLiteral("Сыр")));
        QCOMPARE(QJsonDocument::fromJson(role(bacon, RecipeChangeViewModel::GroupNameRole).toByteArray()).object(),
                 (QJsonObject{{"groupName", "Соусы"}, {"typeName", "add"}, {"groupNumber", 4}, {"maxSteps", 0}}));
        // Only the required extra goes with an untouched new line.
        QCOMPARE(exported(),
                 QStringLiteral("{\"modItems\":[{\"isRemoved\":false,\"price\":150,\"qty\":1,\"recipeChangeToId\":51,"
                                "\"remove_nomenclature_id\":651,\"remove_nomenclature_recipe_id\":0,"
                                "\"stepQuantity\":0.5}]}"));
    }

    void editedLineKeepsItsChoices()
    {
        QVERIFY(add(*m_db, "receipt_item_recipe_change",
                    {{"uuid", "m1"}, {"receipt_item_uuid", kLine}, {"recipe_change_to_id", 11}, {"quantity", 1}}));
        QVERIFY(add(*m_db, "receipt_item_recipe_change",
                    {{"uuid", "m2"}, {"receipt_item_uuid", kLine}, {"recipe_change_to_id", 41}, {"quantity", 3}}));
        QVERIFY(add(*m_db, "receipt_item_recipe_change",
                    {{"uuid", "m3"}, {"receipt_item_uuid", kLine}, {"is_removed", 1},
                     {"removed_nomenclature_uuid", "nom-601"}}));
        // Deleted and other lines' modifiers play no part.
        QVERIFY(add(*m_db, "receipt_item_recipe_change",
                    {{"uuid", "m4"}, {"receipt_item_uuid", kLine}, {"recipe_change_to_id", 21}, {"quantity", 1},
                     {"deleted_at", 5}}));
        QVERIFY(add(*m_db, "receipt_item_recipe_change",
                    {{"uuid", "m5"}, {"receipt_item_uuid", "item-2"}, {"recipe_change_to_id", 12}, {"quantity", 1}}));
        load(kRecipe, kGroups, kLine);
        // The default row carries the first option's id, and so its quantity.
        QCOMPARE(shown(), (QStringList{"change 603 off 1 0", "change 611 on 1 100", "change 612 off 0 250",
                                       "change 613 off 0 777", "change 621 off 0 200", "add 641 on 3 300",
                                       "add 651 on 1 150", "remove 601 off 0 0", "remove 602 on 0 0"}));
        QCOMPARE(role(rowOf(641), RecipeChangeViewModel::BeginQuantityRole), QVariant(3.0));
        const QJsonArray items = m_model->toJson().value("modItems").toArray();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(0).toObject().value("recipeChangeToId").toInt(), 11);
        QCOMPARE(items.at(3).toObject().value("isRemoved").toBool(), true);
    }

    void groupsChooseTheModifiers_data()
    {
        QTest::addColumn<int>("recipe");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QStringList>("rows");

        const QStringList removals{"remove 601 on 0 0", "remove 602 on 0 0"};
        QTest::newRow("no groups") << kRecipe << QString() << removals;
        QTest::newRow("1 is not 12 nor 21") << kRecipe << QStringLiteral("12,21") << removals;
        QTest::newRow("group 1") << kRecipe << QStringLiteral("1")
                                 << QStringList{"add 661 off 0 50", "remove 601 on 0 0", "remove 602 on 0 0"};
        // A recipe the recipe list does not know: the extras alone.
        QTest::newRow("unknown recipe") << 999 << QStringLiteral("3")
                                        << QStringList{"add 641 off 2 300", "add 651 on 1 150"};
    }

    void groupsChooseTheModifiers()
    {
        QFETCH(int, recipe);
        QFETCH(QString, groups);
        QFETCH(QStringList, rows);

        load(recipe, groups);
        QCOMPARE(shown(), rows);
    }

    void nothingLoadsWithoutARecipe()
    {
        load(kRecipe, kGroups);
        QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
        load(0, kGroups);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m_model->rowCount(), 9);

        // Hidden, the chooser loads when the page shows it again.
        m_model->setEnabled(false);
        load(kRecipe, QString());
        QCOMPARE(m_model->rowCount(), 9);
        m_model->setEnabled(true);
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_model->rowCount(), 2);
    }

    void dialogEditsTheRows()
    {
        load(kRecipe, kGroups);
        QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
        QVERIFY(!m_model->setData(ModelRoles::rowIndex(9), true, RecipeChangeViewModel::IsCheckedRole));
        QVERIFY(m_model->setData(ModelRoles::rowIndex(0), QStringLiteral("x"), RecipeChangeViewModel::NameRole));
        // A quantity on a replacement changes nothing, and still answers true.
        QVERIFY(m_model->setData(ModelRoles::rowIndex(rowOf(611)), 3, RecipeChangeViewModel::QuantityRole));
        QCOMPARE(changes.count(), 0);

        QVERIFY(m_model->setData(ModelRoles::rowIndex(rowOf(612)), true, RecipeChangeViewModel::IsCheckedRole));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), m_model->rowCount() - 1);
        QCOMPARE(shown().mid(0, 3), (QStringList{"change 603 off 0 0", "change 611 off 0 100", "change 612 on 1 250"}));
        QVERIFY(m_model->setData(ModelRoles::rowIndex(rowOf(601)), false, RecipeChangeViewModel::IsCheckedRole));
        QCOMPARE(m_model->toJson().value("modItems").toArray().size(), 3);
        QCOMPARE(m_model->checkGroupQty(rowOf(641)), 2.0);
    }
};

QTEST_GUILESS_MAIN(TestRecipeChangeViewModel)
#include "tst_recipechangeviewmodel.moc"
