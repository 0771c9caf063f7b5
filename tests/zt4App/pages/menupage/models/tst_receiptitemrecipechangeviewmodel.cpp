#include "pages/menupage/models/ReceiptItemRecipeChangeViewModel.h"

#include "models/ReceiptItemRecipeChangeModel.h"
#include "support/MenuViewFixtures.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QMutex>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using MenuViewFixtures::add;
using Roles = ReceiptItemRecipeChangeViewModel::Roles;

namespace {

// The list with its parse lock in reach, to hold its loads in flight.
class HeldRecipeChanges : public ReceiptItemRecipeChangeViewModel
{
public:
    using ReceiptItemRecipeChangeViewModel::ReceiptItemRecipeChangeViewModel;
    std::shared_ptr<QMutex> parseLock() const { return lock; }
};

} // namespace

// The modifiers of one receipt line for its information dialog, over a real
// point database: the badge names, the line last set, the store's resets and
// loads that overlap.
class TestReceiptItemRecipeChangeViewModel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<ReceiptItemRecipeChangeModel> m_store;
    std::unique_ptr<HeldRecipeChanges> m_model;

    void line(const QString &uuid, const QString &item, const QVariantMap &more)
    {
        static int created = 0;
        QVariantMap row{{"uuid", uuid}, {"receipt_item_uuid", item}, {"created_at", ++created}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        QVERIFY(add(*m_db, "receipt_item_recipe_change", row));
    }

    QStringList names() const
    {
        QStringList answer;
        for (int row = 0; row < m_model->rowCount(); ++row)
            answer << m_model->data(m_model->index(row), Roles::RecipeNameRole).toString();
        return answer;
    }

    QStringList uuids() const
    {
        QStringList answer;
        for (int row = 0; row < m_model->rowCount(); ++row)
            answer << m_model->data(m_model->index(row), Roles::UuidRole).toString();
        return answer;
    }

    void show(const QString &item)
    {
        m_model->filterByUuid(item);
        QVERIFY(TestSupport::settlePoolWork());
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(add(*m_db, "nomenclature", {{"id", 10}, {"name", "Сыр"}}));
        QVERIFY(add(*m_db, "nomenclature", {{"id", 11}, {"name", "Бекон"}, {"uuid", "n-bacon"}}));
        QVERIFY(add(*m_db, "nomenclature", {{"id", 12}, {"name", "Лук"}, {"uuid", "n-onion"}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 20}, {"nomenclature_id", 10}, {"name", "Двойной"}, {"is_active", 1}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 21}, {"nomenclature_id", 11}, {"name", "Хрустящий"}, {"uuid", "r-crispy"},
                                      {"is_active", 1}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 23}, {"nomenclature_id", 12}, {"name", "Жареный"}, {"is_active", 0}}));
        QVERIFY(add(*m_db, "recipe_change_to", {{"id", 30}, {"nomenclature_id", 10}, {"nomenclature_recipe_id", 20}}));
        QVERIFY(add(*m_db, "recipe_change_to", {{"id", 31}, {"nomenclature_id", 11}}));
        QVERIFY(add(*m_db, "recipe_change_to", {{"id", 32}, {"nomenclature_id", 12}, {"nomenclature_recipe_id", 23}}));

        line("m1", "i1", {{"id", 1}, {"recipe_change_to_id", 30}, {"price", 5000}, {"quantity", 2}});
        line("m2", "i1", {{"id", 2}, {"recipe_change_to_id", 31}, {"price", 3000}, {"quantity", 1.5}});
        line("m3", "i1", {{"id", 3}, {"is_removed", 1}, {"removed_nomenclature_uuid", "n-bacon"},
                          {"removed_nomenclature_recipe_uuid", "r-crispy"}});
        line("m4", "i1", {{"id", 4}, {"is_removed", 1}, {"removed_nomenclature_uuid", "n-onion"}});
        line("m5", "i1", {{"id", 5}, {"recipe_change_to_id", 99}});
        line("m6", "i1", {{"id", 6}, {"recipe_change_to_id", 32}});
        line("m7", "i1", {{"id", 7}, {"recipe_change_to_id", 31}, {"deleted_at", 500}});
        line("m8", "i2", {{"id", 8}, {"recipe_change_to_id", 31}});

        m_store = std::make_unique<ReceiptItemRecipeChangeModel>();
        m_model = std::make_unique<HeldRecipeChanges>(m_store.get());
        new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_model.get());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_model.reset();
        m_store.reset();
        m_db.reset();
    }

    void theBadgesOfALine()
    {
        show(QStringLiteral("i1"));
        QCOMPARE(uuids(), (QStringList{"m1", "m2", "m3", "m4", "m5", "m6"}));
        // An option by its stock item and active recipe, a removed ingredient by
        // its own, a modifier whose option is gone without a name.
        QCOMPARE(names(), (QStringList{"Сыр (Двойной)", "Бекон", "Бекон (Хрустящий)", "Лук", "", "Лук"}));
        const QModelIndex cheese = m_model->index(0);
        QCOMPARE(m_model->data(cheese, Roles::IdRole), QVariant(1));
        QCOMPARE(m_model->data(cheese, Roles::RecipePriceRole), QVariant(5000));
        QCOMPARE(m_model->data(cheese, Roles::QuantityRole), QVariant(2.0));
        QCOMPARE(m_model->data(cheese, Roles::IsRemovedRole), QVariant(false));
        QCOMPARE(m_model->data(m_model->index(1), Roles::QuantityRole), QVariant(1.5));
        QCOMPARE(m_model->data(m_model->index(2), Roles::IsRemovedRole), QVariant(true));
        QCOMPARE(m_model->indexOf(3).row(), 2);
        QVERIFY(!m_model->indexOf(7).isValid());
        QCOMPARE(m_model->at(1).name, QStringLiteral("Бекон"));
        QCOMPARE(m_model->at(6).id, 0);
        QVERIFY(!m_model->data(m_model->index(0), Roles::IsRemovedRole + 1).isValid());
    }

    void whichLineIsShown()
    {
        // Nothing set yet: the future ends at once and nothing is read.
        VoidFuture nothing = m_model->update();
        QVERIFY(nothing.isFinished());
        QCOMPARE(m_model->rowCount(), 0);

        show(QStringLiteral("i2"));
        QCOMPARE(uuids(), QStringList{"m8"});
        // An empty uuid keeps the line shown.
        show(QString());
        QCOMPARE(uuids(), QStringList{"m8"});
        show(QStringLiteral("i3"));
        QCOMPARE(uuids(), QStringList());
    }

    void aWriteForAnotherLineOnAPoolThreadReloadsTheLineLastSet()
    {
        show(QStringLiteral("i2"));
        line("m9", "i3", {{"id", 9}, {"recipe_change_to_id", 30}});
        line("m10", "i2", {{"id", 10}, {"recipe_change_to_id", 30}});
        QVERIFY(TestSupport::waitFor(QtConcurrent::run([store = m_store.get()] { Q_EMIT store->modelReset(); }),
                                     30000));
        QTRY_COMPARE_WITH_TIMEOUT(uuids(), (QStringList{"m8", "m10"}), 30000);
        QVERIFY(TestSupport::settlePoolWork());
    }

    void aSecondLineDuringALoadEndsOnTheNewest_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("rows");
        // Both loads wait for the lock and then race: repeated, either may end first.
        for (int round = 0; round < 8; ++round) {
            QTest::addRow("the second line after the first, %d", round) << "i1" << "i2" << 1;
            QTest::addRow("the first line after the second, %d", round) << "i2" << "i1" << 6;
        }
    }
    void aSecondLineDuringALoadEndsOnTheNewest()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, rows);
        VoidFuture overtaken;
        VoidFuture newest;
        {
            QMutexLocker held(m_model->parseLock().get());
            m_model->filterByUuid(first);
            overtaken = m_model->update();
            m_model->filterByUuid(second);
            newest = m_model->update();
        }
        QVERIFY(TestSupport::waitFor(overtaken, 30000));
        QCOMPARE(m_model->rowCount(), rows);
        QVERIFY(TestSupport::waitFor(newest, 30000));
        QVERIFY(!overtaken.isCanceled());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_model->rowCount(), rows);
    }

    void aFailedLoadKeepsTheRowsAndEndsTheFuture()
    {
        show(QStringLiteral("i1"));
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE receipt_item_recipe_change RENAME TO rirc_gone")));
        ReferenceFixtures::LogCapture log;
        m_model->filterByUuid(QStringLiteral("i2"));
        VoidFuture failed = m_model->update();
        QVERIFY(TestSupport::waitFor(failed, 30000));
        QVERIFY(!failed.isCanceled());
        QVERIFY(TestSupport::settlePoolWork());
        QCOMPARE(m_model->rowCount(), 6);
        QCOMPARE(ReferenceFixtures::LogCapture::atLevel(2).size(), 2);
        QVERIFY(m_db->exec(QStringLiteral("ALTER TABLE rirc_gone RENAME TO receipt_item_recipe_change")));
    }
};

QTEST_GUILESS_MAIN(TestReceiptItemRecipeChangeViewModel)
#include "tst_receiptitemrecipechangeviewmodel.moc"
