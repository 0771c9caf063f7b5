#include "pages/menupage/models/FilterFavoriteMenuViewModel.h"
#include "pages/menupage/models/FilterMenuViewModel.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <QTest>

namespace {

// The menu list's roles that the grids read, by their fixed numbers.
constexpr int kCategoryIdRole = 260;
constexpr int kNameRole = 261;
constexpr int kIsFavoriteRole = 294;

// Counts the passes of the filter over the rows.
template <typename Proxy>
class CountingProxy : public Proxy
{
public:
    mutable int tests = 0;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        ++tests;
        return Proxy::filterAcceptsRow(sourceRow, sourceParent);
    }
};

} // namespace

// The two grids of the menu page over a stand-in menu list.
class TestMenuFilters : public QObject
{
    Q_OBJECT
private:
    QStandardItemModel m_menu;

    void addDish(const QString &name, int category, bool favorite)
    {
        auto *dish = new QStandardItem(name);
        dish->setData(name, kNameRole);
        dish->setData(category, kCategoryIdRole);
        dish->setData(favorite, kIsFavoriteRole);
        m_menu.appendRow(dish);
    }

    static QStringList names(const QAbstractItemModel &grid)
    {
        QStringList shown;
        for (int row = 0; row < grid.rowCount(); ++row)
            shown << grid.index(row, 0).data(kNameRole).toString();
        return shown;
    }

private Q_SLOTS:
    void initTestCase()
    {
        addDish(QStringLiteral("Суп дня"), 1, false);
        addDish(QStringLiteral("Грибной суп"), 2, true);
        addDish(QStringLiteral("Салат"), 3, true);
        addDish(QStringLiteral("Хлеб"), 0, false);
        addDish(QStringLiteral("Морс"), 4, true);
    }

    void searchIgnoresLetterCase()
    {
        CountingProxy<FilterMenuViewModel> grid;
        grid.setSourceModel(&m_menu);
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.filterByName(QStringLiteral("СУП"));
        QCOMPARE(names(grid), (QStringList{"Суп дня", "Грибной суп"}));

        // What is stored is lower case: the same capitals filter again, the same lower case does not.
        grid.tests = 0;
        grid.filterByName(QStringLiteral("СУП"));
        QVERIFY(grid.tests > 0);
        grid.filterByName(QStringLiteral("суп"));
        grid.tests = 0;
        grid.filterByName(QStringLiteral("суп"));
        QCOMPARE(grid.tests, 0);

        grid.filterByName(QString());
        QCOMPARE(grid.rowCount(), m_menu.rowCount());
    }

    void categories()
    {
        CountingProxy<FilterMenuViewModel> grid;
        grid.setSourceModel(&m_menu);
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid.filterByCategoryId({1, 2, 3});
        QCOMPARE(names(grid), (QStringList{"Суп дня", "Грибной суп", "Салат"}));

        grid.tests = 0;
        grid.filterByCategoryId({3, 1, 2});
        grid.filterByCategoryId({});
        QCOMPARE(grid.tests, 0);
        QCOMPARE(names(grid), (QStringList{"Суп дня", "Грибной суп", "Салат"}));

        grid.filterByCategoryId({1, 2});
        grid.filterByName(QStringLiteral("гриб"));
        QCOMPARE(names(grid), (QStringList{"Грибной суп"}));
        grid.filterByName(QString());

        // A dish without a category shows only while no category is chosen or 0 is among them.
        grid.filterByCategoryId({0, 4});
        QCOMPARE(names(grid), (QStringList{"Хлеб", "Морс"}));
        grid.clearFilterCategoryId();
        QCOMPARE(grid.rowCount(), m_menu.rowCount());
        grid.tests = 0;
        grid.clearFilterCategoryId();
        QCOMPARE(grid.tests, 0);
    }

    void favourites()
    {
        FilterFavoriteMenuViewModel grid;
        grid.setSourceModel(&m_menu);
        QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(names(grid), (QStringList{"Грибной суп", "Салат", "Морс"}));
        grid.filterByName(QStringLiteral("СаЛ"));
        QCOMPARE(names(grid), (QStringList{"Салат"}));
    }

    void reloadKeepsTheFilters()
    {
        QStandardItemModel menu;
        FilterMenuViewModel grid;
        grid.setSourceModel(&menu);
        grid.filterByCategoryId({2});
        auto *dish = new QStandardItem;
        dish->setData(QStringLiteral("Суп"), kNameRole);
        dish->setData(2, kCategoryIdRole);
        menu.appendRow(dish);
        auto *other = new QStandardItem;
        other->setData(QStringLiteral("Чай"), kNameRole);
        other->setData(5, kCategoryIdRole);
        menu.appendRow(other);
        QCOMPARE(names(grid), (QStringList{"Суп"}));
    }
};

QTEST_GUILESS_MAIN(TestMenuFilters)
#include "tst_menufilters.moc"
