#include "pages/menupage/models/FilterMenuCategoriesModel.h"
#include "pages/menupage/models/FilterMenuState.h"
#include "pages/menupage/models/FilterMenuViewModel.h"

#include "models/MenuCategoriesModel.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace {

// Roles of the menu list that the grid's filter reads.
constexpr int kCategoryIdRole = 260;

// The tree, in list order:
//   c1 (1): s1 (11): t1 (111): u1 (1111)
//                    t3 (113)
//           s3 (13), s4 (14)
//   c2 (2)
const QList<QPair<int, int>> kTree{{1, 0},    {2, 0},     {11, 1},    {13, 1},
                                   {14, 1},   {111, 11},  {113, 11},  {1111, 111}};

} // namespace

// The walk through the category tree over a real category list: the path,
// what the two chip strips show and which categories the grid shows.
class TestMenuNavigation : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<MenuCategoriesModel> m_categories;
    std::unique_ptr<FilterMenuCategoriesModel> m_top;
    std::unique_ptr<FilterMenuCategoriesModel> m_second;
    std::unique_ptr<QStandardItemModel> m_dishes;
    std::unique_ptr<FilterMenuViewModel> m_grid;
    std::unique_ptr<FilterMenuState> m_state;

    void loadCategories()
    {
        auto loaded = m_categories->update();
        QVERIFY(TestSupport::waitFor(loaded));
    }

    static QList<int> idsOf(const FilterMenuCategoriesModel &strip)
    {
        QList<int> ids;
        for (int row = 0; row < strip.rowCount(); ++row)
            ids << strip.at(row).id;
        return ids;
    }

    // The categories of the dishes the grid shows (one dish per category, and one of category 0).
    QList<int> shownCategories() const
    {
        QList<int> ids;
        for (int row = 0; row < m_grid->rowCount(); ++row)
            ids << m_grid->index(row, 0).data(kCategoryIdRole).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void walkTo(const QList<int> &path)
    {
        // Only the walks the page offers: the first category, then chips.
        m_state->init();
        for (int i = 1; i < path.size(); ++i) {
            if (path.at(i) == -1)
                continue;
            m_state->filterSubCategory(path.at(i), path.at(i - 1), 0);
        }
        QCOMPARE(m_state->currentPath(), path);
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        m_categories = std::make_unique<MenuCategoriesModel>();
        m_top = std::make_unique<FilterMenuCategoriesModel>();
        m_second = std::make_unique<FilterMenuCategoriesModel>();
        m_top->setSourceModel(m_categories.get());
        m_second->setSourceModel(m_categories.get());
        new QAbstractItemModelTester(m_top.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_top.get());

        m_dishes = std::make_unique<QStandardItemModel>();
        QList<int> categories{0};
        for (const auto &[id, parent] : kTree)
            categories << id;
        for (int category : categories) {
            auto *dish = new QStandardItem(QStringLiteral("Блюдо %1").arg(category));
            dish->setData(category, kCategoryIdRole);
            m_dishes->appendRow(dish);
        }
        m_grid = std::make_unique<FilterMenuViewModel>();
        m_grid->setSourceModel(m_dishes.get());
        m_state = std::make_unique<FilterMenuState>(m_categories.get(), m_top.get(), m_second.get(), m_grid.get());
    }

    void cleanup()
    {
        m_state.reset();
        m_grid.reset();
        m_second.reset();
        m_top.reset();
        TestSupport::settlePoolWork();
        m_categories.reset();
        m_db.reset();
    }

    void firstEntryWaitsForTheCategories()
    {
        loadCategories();
        m_state->init();
        QCOMPARE(m_state->pathLength(), 0);
        QCOMPARE(m_grid->rowCount(), m_dishes->rowCount());
        QCOMPARE(m_top->at(0).isValid(), false);

        for (const auto &[id, parent] : kTree)
            QVERIFY(m_db->add("menu_category", {{"id", id}, {"parent_id", parent}}));
        loadCategories();
        m_state->init();
        QCOMPARE(m_state->currentPath(), (QList<int>{1, -1}));
        QCOMPARE(idsOf(*m_top), (QList<int>{1, 2}));
        QCOMPARE(idsOf(*m_second), (QList<int>{11, 13, 14}));
        QCOMPARE(shownCategories(), (QList<int>{1, 11, 13, 14, 111, 113, 1111}));
        // Once a category is open, a reload of the list changes nothing.
        loadCategories();
        m_state->init();
        QCOMPARE(m_state->currentPath(), (QList<int>{1, -1}));
    }

    void walk_data()
    {
        QTest::addColumn<QList<int>>("from");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<QList<int>>("top");
        QTest::addColumn<QList<int>>("second");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<int>("answer");

        const QList<int> c1Items{1, 11, 13, 14, 111, 113, 1111};
        QTest::newRow("top chip c2") << QList<int>{1, -1} << "c2" << QList<int>{2, -1} << QList<int>{1, 2}
                                     << QList<int>{} << QList<int>{2} << -1;
        QTest::newRow("child with children") << QList<int>{1, -1} << "s1" << QList<int>{1, 11, -1}
                                             << QList<int>{11, 13, 14} << QList<int>{111, 113}
                                             << QList<int>{11, 111, 113, 1111} << 1;
        QTest::newRow("leaf child") << QList<int>{1, -1} << "s3" << QList<int>{1, 13} << QList<int>{1, 2}
                                    << QList<int>{11, 13, 14} << QList<int>{13} << 0;
        QTest::newRow("leaf after leaf") << QList<int>{1, 13} << "s4" << QList<int>{1, 14} << QList<int>{1, 2}
                                         << QList<int>{11, 13, 14} << QList<int>{14} << 0;
        QTest::newRow("back to the top") << QList<int>{1, 11, -1} << "back" << QList<int>{1, -1}
                                         << QList<int>{1, 2} << QList<int>{11, 13, 14} << c1Items << 7;
        QTest::newRow("back one level") << QList<int>{1, 11, 111, -1} << "back" << QList<int>{1, 11, -1}
                                        << QList<int>{11, 13, 14} << QList<int>{111, 113}
                                        << QList<int>{11, 111, 113, 1111} << 7;
        QTest::newRow("back from a leaf") << QList<int>{1, 11, 113} << "back" << QList<int>{1, -1}
                                          << QList<int>{1, 2} << QList<int>{11, 13, 14} << c1Items << 7;
        QTest::newRow("home") << QList<int>{1, 11, 111, -1} << "home" << QList<int>{1, -1} << QList<int>{1, 2}
                              << QList<int>{11, 13, 14} << c1Items << -1;
        QTest::newRow("search closed") << QList<int>{1, 11, -1} << "refilter" << QList<int>{1, 11, -1}
                                       << QList<int>{11, 13, 14} << QList<int>{111, 113}
                                       << QList<int>{11, 111, 113, 1111} << -1;
        QTest::newRow("search closed on a leaf") << QList<int>{1, 13} << "refilter" << QList<int>{1, 13}
                                                 << QList<int>{1, 2} << QList<int>{11, 13, 14} << QList<int>{13}
                                                 << -1;
    }

    void walk()
    {
        QFETCH(QList<int>, from);
        QFETCH(QString, step);
        QFETCH(QList<int>, path);
        QFETCH(QList<int>, top);
        QFETCH(QList<int>, second);
        QFETCH(QList<int>, shown);
        QFETCH(int, answer);

        for (const auto &[id, parent] : kTree)
            QVERIFY(m_db->add("menu_category", {{"id", id}, {"parent_id", parent}}));
        loadCategories();
        // The last top-strip chip chosen was the seventh.
        m_state->filterCategory(1, 0, 7);
        m_state->init();
        walkTo(from);

        int answered = -1;
        if (step == "c2")
            m_state->filterCategory(2, 0, 1);
        else if (step == "s1")
            answered = m_state->filterSubCategory(11, 1, 0) ? 1 : 0;
        else if (step == "s3")
            answered = m_state->filterSubCategory(13, 1, 1) ? 1 : 0;
        else if (step == "s4")
            answered = m_state->filterSubCategory(14, 1, 2) ? 1 : 0;
        else if (step == "back")
            answered = m_state->popFilter();
        else if (step == "home")
            m_state->resetFilterCaterogory();
        else
            m_state->reFilter();

        QCOMPARE(m_state->currentPath(), path);
        QCOMPARE(idsOf(*m_top), top);
        QCOMPARE(idsOf(*m_second), second);
        QCOMPARE(shownCategories(), shown);
        QCOMPARE(answered, answer);
    }

    void refilterOnAnEmptyPathShowsEveryCategory()
    {
        for (const auto &[id, parent] : kTree)
            QVERIFY(m_db->add("menu_category", {{"id", id}, {"parent_id", parent}}));
        loadCategories();
        m_grid->filterByCategoryId({13});
        m_state->reFilter();
        QCOMPARE(m_state->pathLength(), 0);
        QCOMPARE(m_grid->rowCount(), m_dishes->rowCount());
    }

    void stripFilters()
    {
        for (const auto &[id, parent] : kTree)
            QVERIFY(m_db->add("menu_category", {{"id", id}, {"parent_id", parent}}));
        loadCategories();
        QSignalSpy resets(m_top.get(), &QAbstractItemModel::layoutChanged);
        QSignalSpy removals(m_top.get(), &QAbstractItemModel::rowsRemoved);
        m_top->filterByParentId(0);
        QCOMPARE(resets.count() + removals.count(), 0);
        QCOMPARE(m_top->getParentId(), 0);

        FilterMenuCategoriesModel every(nullptr, true);
        every.setSourceModel(m_categories.get());
        QCOMPARE(every.rowCount(), int(kTree.size()));
        every.filterById(111);
        QCOMPARE(idsOf(every), (QList<int>{111}));
        QCOMPARE(every.at(1).isValid(), false);
        QCOMPARE(every.at(-1).isValid(), false);
        QCOMPARE(every.byId(13).parent_id, 1);
    }
};

QTEST_GUILESS_MAIN(TestMenuNavigation)
#include "tst_menunavigation.moc"
