#include "pages/menupage/models/MenuViewModel.h"

#include "env/AppEnv.h"
#include "support/MenuViewFixtures.h"
#include "support/ModelRoles.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using MenuViewFixtures::add;

namespace {

const QString kOrder = QStringLiteral("o-current");
const QString kOtherOrder = QStringLiteral("o-other");

} // namespace

// The menu list over a real point database: each dish's lines in the current
// order, its recipes and modifier flag, its kegs on taps, its sale kind and marking.
class TestMenuViewModel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<MenuViewModel> m_model;

    void dish(int id, int sortPosition, const QVariantMap &more = {})
    {
        QVariantMap row{{"id", id}, {"sort_position", sortPosition}, {"name", QStringLiteral("Блюдо %1").arg(id)}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        QVERIFY(add(*m_db, "menu", row));
    }

    void lines(const QString &receipt, int menuId, int count, const QVariantMap &more = {})
    {
        static int n = 0;
        for (int i = 0; i < count; ++i) {
            QVariantMap row{{"uuid", QStringLiteral("line-%1").arg(++n)}, {"receipt_uuid", receipt}, {"menu_id", menuId}};
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                row.insert(it.key(), it.value());
            QVERIFY(add(*m_db, "receipt_item", row));
        }
    }

    void fill()
    {
        QVERIFY(add(*m_db, "receipt", {{"uuid", "r1"}, {"order_uuid", kOrder}}));
        QVERIFY(add(*m_db, "receipt", {{"uuid", "r2"}, {"order_uuid", kOrder}}));
        QVERIFY(add(*m_db, "receipt", {{"uuid", "r3"}, {"order_uuid", kOtherOrder}}));

        // 1: three live lines over two receipts, one returned, one deleted, one in another order.
        dish(1, 10, {{"nomenclature_id", 1}});
        lines("r1", 1, 2);
        lines("r2", 1, 1);
        lines("r1", 1, 1, {{"return_uuid", "line-1"}});
        lines("r2", 1, 1, {{"deleted_at", 5}});
        lines("r3", 1, 1);
        // Every recipe counts, whatever its state.
        QVERIFY(add(*m_db, "recipe", {{"id", 1}, {"nomenclature_id", 1}, {"is_active", 1}}));
        QVERIFY(add(*m_db, "recipe", {{"id", 2}, {"nomenclature_id", 1}, {"is_active", 0}, {"deleted_at", 5}}));
        // 2: sold by weight.
        dish(2, 20, {{"is_bulk", 1}});
        lines("r1", 2, 2);
        // 3: from kegs, two on taps and one not; 4: a sale kind in other letters; 5: strong alcohol.
        dish(3, 30, {{"nomenclature_id", 30}});
        QVERIFY(add(*m_db, "nomenclature", {{"id", 30}, {"sale_specification", "keg_non_alcohol"}}));
        QVERIFY(add(*m_db, "keg", {{"menu_id", 3}, {"tap_id", 1}, {"quantity", 50}, {"used_quantity", 10}}));
        QVERIFY(add(*m_db, "keg", {{"menu_id", 3}, {"tap_id", 2}, {"quantity", 30}, {"used_quantity", 10}}));
        QVERIFY(add(*m_db, "keg", {{"menu_id", 3}, {"quantity", 20}, {"used_quantity", 5}}));
        lines("r1", 3, 3);
        dish(4, 40, {{"nomenclature_id", 40}});
        QVERIFY(add(*m_db, "nomenclature", {{"id", 40}, {"sale_specification", "Keg_Alcohol"}}));
        dish(5, 50, {{"nomenclature_id", 50}});
        QVERIFY(add(*m_db, "nomenclature", {{"id", 50}, {"sale_specification", "strong_alcohol"}}));
        // 6 to 9: payment objects; the catalogue keeps the code as text.
        for (const auto &[id, code] : QList<QPair<int, QString>>{{1, "31"}, {2, "33"}, {3, "32"}})
            QVERIFY(add(*m_db, "kkt_payment_object", {{"id", id}, {"system_code", code}}));
        dish(6, 60, {{"kkt_payment_object_id", 1}});
        dish(7, 70, {{"kkt_payment_object_id", 2}});
        dish(8, 80, {{"kkt_payment_object_id", 3}});
        dish(9, 90, {{"kkt_payment_object_id", 99}});

        // Modifier groups: 1 has only an inactive and a deleted modifier, 2 and 3 an active one.
        QVERIFY(add(*m_db, "recipe_change", {{"id", 1}, {"recipe_change_group_id", 1}, {"is_active", 0}}));
        QVERIFY(add(*m_db, "recipe_change",
                    {{"id", 2}, {"recipe_change_group_id", 1}, {"is_active", 1}, {"deleted_at", 5}}));
        QVERIFY(add(*m_db, "recipe_change", {{"id", 3}, {"recipe_change_group_id", 2}, {"is_active", 1}}));
        QVERIFY(add(*m_db, "recipe_change", {{"id", 4}, {"recipe_change_group_id", 3}, {"is_active", 1}}));
        const QVariant none;
        auto rule = [&](int id, int group, const QVariant &menu, const QVariant &category, const QVariant &exclude,
                        const QVariant &deletedAt = QVariant()) {
            QVERIFY(add(*m_db, "recipe_change_group_rule",
                        {{"id", id}, {"recipe_change_group_id", group}, {"include_menu_id", menu},
                         {"include_menu_category_id", category}, {"exclude_menu_id", exclude},
                         {"deleted_at", deletedAt}}));
        };
        for (int id = 10; id <= 16; ++id) {
            if (id != 11)
                QVERIFY(add(*m_db, "recipe", {{"id", 100 + id}, {"nomenclature_id", 100 + id}}));
        }
        // 10: its group has no live, active modifier.
        dish(10, 100, {{"nomenclature_id", 110}});
        rule(1, 1, 10, none, none);
        // 11: no recipe.
        dish(11, 110, {{"nomenclature_id", 111}});
        rule(2, 2, 11, none, none);
        // 12: kept out of group 2, brought in by group 3.
        dish(12, 120, {{"nomenclature_id", 112}});
        rule(3, 2, 12, none, none);
        rule(4, 2, none, none, 12);
        rule(5, 3, 12, none, none);
        // 13 in category 5, which group 3 brings in; 14 in its subcategory 6.
        dish(13, 130, {{"nomenclature_id", 113}, {"category_id", 5}});
        dish(14, 140, {{"nomenclature_id", 114}, {"category_id", 6}});
        QVERIFY(add(*m_db, "menu_category", {{"id", 5}}));
        QVERIFY(add(*m_db, "menu_category", {{"id", 6}, {"parent_id", 5}}));
        rule(6, 3, none, 5, none);
        // 15: brought in and kept out by the same group; 16: by a deleted rule only.
        dish(15, 150, {{"nomenclature_id", 115}});
        rule(7, 2, 15, none, none);
        rule(8, 2, none, none, 15);
        dish(16, 160, {{"nomenclature_id", 116}});
        rule(9, 3, 16, none, none, 5);

        // Not on sale.
        dish(17, 0, {{"is_active", 0}});
        dish(18, 0, {{"deleted_at", 5}});
        // Comes first.
        dish(19, 1);
    }

    int rowOf(int menuId) const
    {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (role(row, MenuViewModel::MenuIdRole).toInt() == menuId)
                return row;
        }
        return -1;
    }

    QVariant role(int row, int role) const { return m_model->data(ModelRoles::rowIndex(row), role); }

    void setOrder(const QString &uuid)
    {
        Order order;
        order.set_uuid(uuid);
        m_env->order.set(order);
    }

    void settle() { QVERIFY(TestSupport::settlePoolWork()); }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        m_env = std::make_unique<AppEnv>();
        m_model = std::make_unique<MenuViewModel>(m_env.get());
        new QAbstractItemModelTester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_model.get());
        fill();
        m_model->setEnabled(true);
        setOrder(kOrder);
        settle();
    }

    void cleanup()
    {
        settle();
        m_model.reset();
        m_env.reset();
        m_db.reset();
    }

    void dishes_data()
    {
        QTest::addColumn<int>("menuId");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("countRecipe");
        QTest::addColumn<bool>("isMod");
        QTest::addColumn<double>("kegQuantity");
        QTest::addColumn<double>("kegUsed");
        QTest::addColumn<bool>("isKeg");
        QTest::addColumn<bool>("isStrong");
        QTest::addColumn<bool>("isMark");
        QTest::addColumn<int>("code");

        QTest::newRow("lines of the order") << 1 << 3 << 2 << false << 0.0 << 0.0 << false << false << false << 0;
        QTest::newRow("by weight") << 2 << 0 << 0 << false << 0.0 << 0.0 << false << false << false << 0;
        QTest::newRow("kegs on taps") << 3 << 3 << 0 << false << 80.0 << 20.0 << true << false << false << 0;
        QTest::newRow("sale kind in capitals") << 4 << 0 << 0 << false << 0.0 << 0.0 << false << false << false << 0;
        QTest::newRow("strong alcohol") << 5 << 0 << 0 << false << 0.0 << 0.0 << false << true << false << 0;
        QTest::newRow("marked, 31") << 6 << 0 << 0 << false << 0.0 << 0.0 << false << false << true << 31;
        QTest::newRow("marked, 33") << 7 << 0 << 0 << false << 0.0 << 0.0 << false << false << true << 33;
        QTest::newRow("not marked, 32") << 8 << 0 << 0 << false << 0.0 << 0.0 << false << false << false << 32;
        QTest::newRow("no payment object") << 9 << 0 << 0 << false << 0.0 << 0.0 << false << false << false << 0;
        QTest::newRow("group without live modifier") << 10 << 0 << 1 << false << 0.0 << 0.0 << false << false
                                                     << false << 0;
        QTest::newRow("no recipe") << 11 << 0 << 0 << false << 0.0 << 0.0 << false << false << false << 0;
        QTest::newRow("kept out by one group, in by another") << 12 << 0 << 1 << true << 0.0 << 0.0 << false
                                                              << false << false << 0;
        QTest::newRow("its category") << 13 << 0 << 1 << true << 0.0 << 0.0 << false << false << false << 0;
        QTest::newRow("a subcategory") << 14 << 0 << 1 << false << 0.0 << 0.0 << false << false << false << 0;
        QTest::newRow("in and out in one group") << 15 << 0 << 1 << false << 0.0 << 0.0 << false << false << false
                                                 << 0;
        QTest::newRow("deleted rule") << 16 << 0 << 1 << false << 0.0 << 0.0 << false << false << false << 0;
    }

    void dishes()
    {
        QFETCH(int, menuId);
        QFETCH(int, count);
        QFETCH(int, countRecipe);
        QFETCH(bool, isMod);
        QFETCH(double, kegQuantity);
        QFETCH(double, kegUsed);
        QFETCH(bool, isKeg);
        QFETCH(bool, isStrong);
        QFETCH(bool, isMark);
        QFETCH(int, code);

        const int row = rowOf(menuId);
        QVERIFY(row >= 0);
        QCOMPARE(role(row, MenuViewModel::CountRole), QVariant(count));
        QCOMPARE(role(row, MenuViewModel::CountRecipeRole), QVariant(countRecipe));
        QCOMPARE(role(row, MenuViewModel::IsModRole), QVariant(isMod));
        QCOMPARE(role(row, MenuViewModel::KegQuantityRole).toDouble(), kegQuantity);
        QCOMPARE(role(row, MenuViewModel::KegUsedQuantityRole).toDouble(), kegUsed);
        QCOMPARE(role(row, MenuViewModel::IsKegRole), QVariant(isKeg));
        QCOMPARE(role(row, MenuViewModel::IsStrongAlcoholRole), QVariant(isStrong));
        QCOMPARE(role(row, MenuViewModel::IsMarkRole), QVariant(isMark));
        // The add-item action tells marked goods by this code, as isMark does.
        QCOMPARE(role(row, MenuViewModel::PaymentObjectCodeRole), QVariant(code));
        QCOMPARE(role(row, MenuViewModel::GroupsRecipeChangeRole), QVariant(QString()));
    }

    void onSaleInSortOrder()
    {
        QList<int> ids;
        for (int row = 0; row < m_model->rowCount(); ++row)
            ids << role(row, MenuViewModel::MenuIdRole).toInt();
        QCOMPARE(ids, (QList<int>{19, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

        const int rows = m_model->rowCount();
        QVERIFY(!role(-1, MenuViewModel::MenuIdRole).isValid());
        QVERIFY(!role(rows, MenuViewModel::MenuIdRole).isValid());
        QVERIFY(!role(0, Qt::UserRole).isValid());
        QVERIFY(!role(0, MenuViewModel::StoppedCommentRole + 1).isValid());
        const QStringList names = ModelRoles::names(m_model.get());
        QCOMPARE(names.size(), 40);
        for (const char *name : {"257 menuId", "263 taxatione", "285 paymentObjectCode", "290 kegQuatity",
                                 "291 kegUsedQuatity", "296 stoppedComment"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
    }

    void countsFollowTheOrderAndItsLines()
    {
        const int row = rowOf(1);
        setOrder(kOtherOrder);
        settle();
        QCOMPARE(role(row, MenuViewModel::CountRole), QVariant(1));
        setOrder(QString());
        settle();
        for (int i = 0; i < m_model->rowCount(); ++i)
            QCOMPARE(role(i, MenuViewModel::CountRole), QVariant(0));

        // Hidden, the page's list only remembers; shown again, it reloads once.
        m_model->setEnabled(false);
        setOrder(kOrder);
        settle();
        QCOMPARE(role(row, MenuViewModel::CountRole), QVariant(0));
        lines("r2", 1, 1);
        Q_EMIT m_env->receiptItemModel.modelReset();
        settle();
        QCOMPARE(role(row, MenuViewModel::CountRole), QVariant(0));
        m_model->setEnabled(true);
        settle();
        QCOMPARE(role(row, MenuViewModel::CountRole), QVariant(4));
    }

    // A line added to the order changes a count, not the dishes: the grid keeps its tiles and its
    // place (no reset), and only that dish's row is told; a dish that comes on sale is inserted
    // where it stands.
    void aLineAddedKeepsTheTiles()
    {
        QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        const int row = rowOf(1);
        lines("r2", 1, 1);
        Q_EMIT m_env->receiptItemModel.modelReset();
        settle();
        QCOMPARE(role(row, MenuViewModel::CountRole), QVariant(4));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), row);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), row);

        // A reload that finds every dish as it was tells the tiles nothing: a long menu's grid
        // would otherwise read every role of every tile again while it scrolls.
        changed.clear();
        Q_EMIT m_env->kegModel.modelReset();
        settle();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(role(row, MenuViewModel::CountRole), QVariant(4));

        // A dish comes on sale through the menu model.
        dish(20, 15);
        QVERIFY(TestSupport::waitFor(m_env->menuModel.update(), 30000));
        settle();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(role(rowOf(20), MenuViewModel::MenuIdRole), QVariant(20));
        QCOMPARE(rowOf(20), row + 1);
    }

    // The current order written again (a new number, a comment) reads nothing: only its lines count
    // here. Another order reads the list again, with the counts of its own lines.
    void theSameOrderWrittenAgainReadsNothing()
    {
        QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        Order renumbered;
        renumbered.set_uuid(kOrder);
        renumbered.set_number(5002);
        m_env->order.set(renumbered);
        QVERIFY(!m_model->isUpdating());
        settle();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(role(rowOf(1), MenuViewModel::CountRole), QVariant(3));

        setOrder(kOtherOrder);
        QVERIFY(m_model->isUpdating());
        settle();
        QCOMPARE(role(rowOf(1), MenuViewModel::CountRole), QVariant(1));
        QCOMPARE(resets.count(), 0);
    }

    // A dish given another place in the sort order leaves its tile and comes back at the new place:
    // the grid keeps every other tile and its own place (no reset).
    void aDishMovedKeepsTheOtherTiles()
    {
        const int rows = m_model->rowCount();
        QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        QVERIFY(m_db->exec(QStringLiteral("UPDATE menu SET sort_position = -5 WHERE id = 7")));
        QVERIFY(TestSupport::waitFor(m_env->menuModel.update(), 30000));
        settle();
        QCOMPARE(resets.count(), 0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(m_model->rowCount(), rows);
        QCOMPARE(rowOf(7), 0);
        QCOMPARE(role(1, MenuViewModel::MenuIdRole), QVariant(19));
        QCOMPARE(role(rowOf(1), MenuViewModel::CountRole), QVariant(3));
    }

    // A change of the order's lines reads their counts alone: the dish it concerns is told when its
    // count moved, every other dish keeps its count, and the grid keeps its tiles.
    void aLineChangeMovesItsCountOnly_data()
    {
        QTest::addColumn<int>("menuId");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QVariantMap>("more");
        QTest::addColumn<int>("count");

        QTest::newRow("added") << 1 << "r2" << QVariantMap{} << 4;
        QTest::newRow("first of its dish") << 19 << "r1" << QVariantMap{} << 1;
        QTest::newRow("by weight") << 2 << "r1" << QVariantMap{} << 0;
        QTest::newRow("returned") << 1 << "r1" << QVariantMap{{"return_uuid", "line-2"}} << 3;
        QTest::newRow("deleted") << 3 << "r1" << QVariantMap{{"deleted_at", 7}} << 3;
        QTest::newRow("another order") << 3 << "r3" << QVariantMap{} << 3;
    }

    void aLineChangeMovesItsCountOnly()
    {
        QFETCH(int, menuId);
        QFETCH(QString, receipt);
        QFETCH(QVariantMap, more);
        QFETCH(int, count);

        QHash<int, QVariant> before;
        for (int i = 0; i < m_model->rowCount(); ++i)
            before.insert(role(i, MenuViewModel::MenuIdRole).toInt(), role(i, MenuViewModel::CountRole));
        QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        lines(receipt, menuId, 1, more);
        Q_EMIT m_env->receiptItemModel.modelReset();
        settle();

        const int row = rowOf(menuId);
        QCOMPARE(role(row, MenuViewModel::CountRole), QVariant(count));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m_model->rowCount(), int(before.size()));
        for (int i = 0; i < m_model->rowCount(); ++i) {
            const int id = role(i, MenuViewModel::MenuIdRole).toInt();
            if (id != menuId)
                QCOMPARE(role(i, MenuViewModel::CountRole), before.value(id));
        }
        if (before.value(menuId) == QVariant(count)) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().at(0).toModelIndex().row(), row);
            QCOMPARE(changed.first().at(1).toModelIndex().row(), row);
        }
    }

    // A line changed while the whole menu reloads for another reason still ends with both: the
    // kegs' change and the new count.
    void aLineDuringAWholeReload()
    {
        QVERIFY(add(*m_db, "keg", {{"menu_id", 3}, {"tap_id", 3}, {"quantity", 10}, {"used_quantity", 1}}));
        Q_EMIT m_env->kegModel.modelReset();
        QVERIFY(m_model->isUpdating());
        lines("r1", 3, 1);
        Q_EMIT m_env->receiptItemModel.modelReset();
        settle();
        const int row = rowOf(3);
        QCOMPARE(role(row, MenuViewModel::KegQuantityRole).toDouble(), 90.0);
        QCOMPARE(role(row, MenuViewModel::CountRole), QVariant(4));
    }
};

QTEST_GUILESS_MAIN(TestMenuViewModel)
#include "tst_menuviewmodel.moc"
