#include "pages/menupage/models/RecipeViewModel.h"

#include "support/MenuViewFixtures.h"
#include "support/MigratedPointDatabase.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <QThreadPool>

#include <memory>

using MenuViewFixtures::add;

// The recipes of a dish for the recipe dialog, read from a real point database.
class TestRecipeViewModel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<RecipeViewModel> m_model;

    void load(int menuId)
    {
        VoidFuture loaded = m_model->update(menuId);
        QVERIFY(TestSupport::waitFor(loaded));
    }

    QVariant role(int row, int role) const { return m_model->data(m_model->index(row, 0), role); }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        m_model = std::make_unique<RecipeViewModel>();
        new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_model.get());
        // Dish 1 sells stock item 10, dish 2 stock item 20, dish 3 nothing.
        QVERIFY(add(*m_db, "menu", {{"id", 1}, {"nomenclature_id", 10}, {"price", 25000}}));
        QVERIFY(add(*m_db, "menu", {{"id", 2}, {"nomenclature_id", 20}, {"price", 9000}}));
        QVERIFY(add(*m_db, "menu", {{"id", 3}}));
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_model.reset();
        m_db.reset();
    }

    void pricesOfTheRecipes_data()
    {
        QTest::addColumn<int>("price");
        QTest::addColumn<QVariant>("quantityIn");
        QTest::addColumn<int>("recipePrice");

        // As the line is charged: the price per unit, the kopeck fraction dropped.
        QTest::newRow("whole numbers drop the remainder") << 1999 << QVariant(2) << 999;
        QTest::newRow("a real quotient") << 1999 << QVariant(0.5) << 3998;
        QTest::newRow("a real quotient drops its fraction") << 15000 << QVariant(0.7) << 21428;
        QTest::newRow("quantity_in 0 costs the price") << 1999 << QVariant(0) << 1999;
        QTest::newRow("quantity_in empty costs the price") << 1999 << QVariant() << 1999;
    }

    void pricesOfTheRecipes()
    {
        QFETCH(int, price);
        QFETCH(QVariant, quantityIn);
        QFETCH(int, recipePrice);

        QVERIFY(add(*m_db, "recipe", {{"id", 7}, {"nomenclature_id", 10}, {"name", "Большой"}, {"price", price},
                                      {"quantity_in", quantityIn}, {"is_active", 1}}));
        load(1);
        QCOMPARE(m_model->rowCount(), 1);
        QCOMPARE(role(0, RecipeViewModel::RecipeIdRole), QVariant(7));
        QCOMPARE(role(0, RecipeViewModel::NameRole), QVariant(QStringLiteral("Большой")));
        QCOMPARE(role(0, RecipeViewModel::RecipePriceRole), QVariant(recipePrice));
        QCOMPARE(role(0, RecipeViewModel::MenuPriceRole), QVariant(25000));
        QCOMPARE(m_model->at(0).recipe_price, recipePrice);
    }

    void liveActiveRecipesOfTheDishOldestFirst()
    {
        QVERIFY(add(*m_db, "recipe", {{"id", 5}, {"nomenclature_id", 10}, {"is_active", 1}, {"created_at", 300}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 6}, {"nomenclature_id", 10}, {"is_active", 1}, {"created_at", 100}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 8}, {"nomenclature_id", 10}, {"is_active", 0}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 9}, {"nomenclature_id", 10}, {"is_active", 1}, {"deleted_at", 50}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 11}, {"nomenclature_id", 20}, {"is_active", 1}}));
        load(1);
        QCOMPARE(m_model->rowCount(), 2);
        QCOMPARE(m_model->at(0).id, 6);
        QCOMPARE(m_model->at(1).id, 5);
        QCOMPARE(m_model->indexOf(5).row(), 1);
        QVERIFY(!m_model->indexOf(8).isValid());
        QCOMPARE(m_model->at(-1).id, 0);
        QCOMPARE(m_model->at(2).uuid, QString());
        QVERIFY(!role(2, RecipeViewModel::RecipeIdRole).isValid());
        QVERIFY(!role(0, RecipeViewModel::MenuPriceRole + 1).isValid());
        QVERIFY(!role(0, Qt::UserRole).isValid());

        // A dish without a stock item has no recipe.
        load(3);
        QCOMPARE(m_model->rowCount(), 0);
    }

    void latestRequestWins()
    {
        QVERIFY(add(*m_db, "recipe", {{"id", 5}, {"nomenclature_id", 10}, {"is_active", 1}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 11}, {"nomenclature_id", 20}, {"is_active", 1}}));
        VoidFuture first = m_model->update(1);
        VoidFuture second = m_model->update(2);
        QVERIFY(TestSupport::waitFor(first));
        QVERIFY(TestSupport::waitFor(second));
        QCOMPARE(m_model->rowCount(), 1);
        QCOMPARE(m_model->at(0).id, 11);
    }

    // The older load answers first, while the newer one is still asked: it never shows.
    void anOvertakenLoadNeverShows()
    {
        QVERIFY(add(*m_db, "recipe", {{"id", 5}, {"nomenclature_id", 10}, {"is_active", 1}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 11}, {"nomenclature_id", 20}, {"is_active", 1}}));
        QList<int> shown;
        connect(m_model.get(), &QAbstractItemModel::modelReset, this,
                [&shown, this]() { shown.append(m_model->rowCount() > 0 ? m_model->at(0).id : 0); });
        VoidFuture first = m_model->update(1);
        // The first answer is read and waits in the event queue before the second request starts.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        VoidFuture second = m_model->update(2);
        QVERIFY(TestSupport::waitFor(first));
        QVERIFY(TestSupport::waitFor(second));
        QCOMPARE(shown, QList<int>{11});
        QCOMPARE(m_model->at(0).id, 11);
    }

    void failedLoadKeepsTheRowsAndEnds()
    {
        QVERIFY(add(*m_db, "recipe", {{"id", 5}, {"nomenclature_id", 10}, {"is_active", 1}}));
        load(1);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE recipe RENAME TO recipe_gone")));
        TestSupport::LogCapture log;
        VoidFuture failed = m_model->update(1);
        QVERIFY(TestSupport::waitFor(failed));
        QVERIFY(!failed.isCanceled());
        QCOMPARE(m_model->rowCount(), 1);
        QCOMPARE(log.lines(2).size(), 1);
        QVERIFY(log.lines(2).first().text.contains(QStringLiteral("recipe")));
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE recipe_gone RENAME TO recipe")));
    }
};

QTEST_GUILESS_MAIN(TestRecipeViewModel)
#include "tst_recipeviewmodel.moc"
