#include "pages/financepage/models/FilterFinanceCategoryModel.h"
#include "pages/financepage/models/FilterPaymentTypeViewModel.h"
#include "pages/financepage/models/FinanceCategoryViewModel.h"

#include "env/AppEnv.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using ReferenceFixtures::finishedCleanly;

namespace {

QVariantList ids(const QAbstractItemModel &model, int role = Qt::UserRole + 1)
{
    QVariantList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.index(row, 0).data(role);
    return list;
}

// Counts the rows the filter looks at, to see whether it ran again.
class CountingCategoryFilter : public FilterFinanceCategoryModel
{
public:
    mutable int asked = 0;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        ++asked;
        return FilterFinanceCategoryModel::filterAcceptsRow(sourceRow, sourceParent);
    }
};

} // namespace

// What the cash transaction form offers: the finance categories for the
// chosen operation and the cash payment types.
class TestFinanceFilters : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;

    void category(int id, bool active, bool replenishment, bool expense)
    {
        QVERIFY(m_db->add("finance_category", {{"id", id},
                                               {"allow_in_terminal", 1},
                                               {"is_active", active},
                                               {"allow_replenishment", replenishment},
                                               {"allow_expense", expense}}));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        category(1, true, false, true);
        category(2, true, true, false);
        category(3, false, true, true);
        category(4, true, true, true);
        category(5, true, false, false);
        // Cash, fiscal and not; a card; cash spelt with a capital; an inactive cash desk.
        QVERIFY(m_db->add("payment_type", {{"id", 1}, {"type", "cash"}, {"is_fiscal", 1}, {"is_active", 1},
                                           {"created_at", 1}}));
        QVERIFY(m_db->add("payment_type", {{"id", 2}, {"type", "card"}, {"is_fiscal", 1}, {"is_active", 1},
                                           {"created_at", 2}}));
        QVERIFY(m_db->add("payment_type", {{"id", 3}, {"type", "Cash"}, {"is_fiscal", 1}, {"is_active", 1},
                                           {"created_at", 3}}));
        QVERIFY(m_db->add("payment_type", {{"id", 4}, {"type", "cash"}, {"is_fiscal", 0}, {"is_active", 1},
                                           {"created_at", 4}}));
        QVERIFY(m_db->add("payment_type", {{"id", 5}, {"type", "cash"}, {"is_fiscal", 1}, {"is_active", 0},
                                           {"created_at", 5}}));
        m_env = std::make_unique<AppEnv>();
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_env.reset();
        m_db.reset();
    }

    void categoriesForTheOperation_data()
    {
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QVariantList>("shown");
        QTest::newRow("active ones before a pick") << QStringList{} << QVariantList{1, 2, 4, 5};
        QTest::newRow("expense") << QStringList{"expense"} << QVariantList{1, 4};
        QTest::newRow("replenishment") << QStringList{"replenishment"} << QVariantList{2, 4};
        // The expense predicate goes; the active one stays.
        QTest::newRow("expense, then replenishment")
            << QStringList{"expense", "replenishment"} << QVariantList{2, 4};
        QTest::newRow("replenishment, then expense")
            << QStringList{"replenishment", "expense"} << QVariantList{1, 4};
    }
    void categoriesForTheOperation()
    {
        QFETCH(QStringList, picks);
        QFETCH(QVariantList, shown);
        // Built before the categories load, as the page is.
        FinanceCategoryViewModel categories(&m_env->financeCategoryModel);
        QAbstractItemModelTester tester(&categories, QAbstractItemModelTester::FailureReportingMode::QtTest);
        categories.enabled(true);
        QVERIFY(finishedCleanly(m_env->financeCategoryModel.update()));
        for (const QString &pick : picks) {
            if (pick == QLatin1String("expense"))
                categories.filterByExpense();
            else
                categories.filterByReplenishment();
        }
        QCOMPARE(ids(categories), shown);
        QCOMPARE(categories.data(categories.index(0), FinanceCategoryModel::NameRole), QVariant("Статья"));

        // Switched off, it catches up with the categories once switched on.
        categories.enabled(false);
        category(6, true, true, true);
        QVERIFY(finishedCleanly(m_env->financeCategoryModel.update()));
        QCOMPARE(ids(categories), shown);
        categories.enabled(true);
        shown << 6;
        QCOMPARE(ids(categories), shown);

        const QHash<int, QByteArray> names = categories.roleNames();
        QCOMPARE(names.size(), 10);
        QCOMPARE(names.value(257), QByteArray("idRole"));
        QCOMPARE(names.value(261), QByteArray("allowReplenishmentRole"));
        QCOMPARE(names.value(266), QByteArray("deletedAtRole"));
    }

    void categoriesByOperationWord_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariantList>("shown");
        QTest::newRow("replenishment") << "replenishment" << QVariantList{2, 3, 4};
        QTest::newRow("expense") << "expense" << QVariantList{1, 3, 4};
        QTest::newRow("another word keeps all") << "transfer" << QVariantList{1, 2, 3, 4, 5};
        QTest::newRow("the word in capitals keeps all") << "Expense" << QVariantList{1, 2, 3, 4, 5};
    }
    void categoriesByOperationWord()
    {
        QFETCH(QString, operation);
        QFETCH(QVariantList, shown);
        QVERIFY(finishedCleanly(m_env->financeCategoryModel.update()));
        CountingCategoryFilter filter;
        filter.setSourceModel(&m_env->financeCategoryModel);
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Deposits until told otherwise.
        QCOMPARE(filter.operation(), QStringLiteral("replenishment"));
        QCOMPARE(ids(filter), (QVariantList{2, 3, 4}));
        filter.filterByOperation(operation);
        QCOMPARE(ids(filter), shown);
        const int asked = filter.asked;
        filter.filterByOperation(operation);
        QCOMPARE(filter.asked, asked);
    }

    void onlyCashPaymentTypes()
    {
        FilterPaymentTypeViewModel types;
        types.setSourceModel(&m_env->paymentTypeModel);
        QAbstractItemModelTester tester(&types, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(finishedCleanly(m_env->paymentTypeModel.update()));
        QCOMPARE(ids(types), (QVariantList{1, 4}));
        QVERIFY(types.isFiscal(1));
        QVERIFY(!types.isFiscal(4));
        // Fiscal, but not offered: neither is the card nor "Cash".
        QVERIFY(!types.isFiscal(2));
        QVERIFY(!types.isFiscal(3));
        QVERIFY(!types.isFiscal(99));
    }
};

QTEST_GUILESS_MAIN(TestFinanceFilters)
#include "tst_financefilters.moc"
