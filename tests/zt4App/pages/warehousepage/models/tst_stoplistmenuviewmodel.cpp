#include "pages/warehousepage/models/FilterStopListMenuModel.h"
#include "pages/warehousepage/models/StopListMenuViewModel.h"

#include "env/AppEnv.h"
#include "support/MenuViewFixtures.h"
#include "support/ModelRoles.h"
#include "support/ReferenceFixtures.h"
#include "support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using MenuViewFixtures::add;
using Roles = StopListMenuViewModel::Roles;

// The stop list of the warehouse page over a real point database: every dish
// on sale with its stop state, the ticks and the stop-list action's arguments,
// and the proxy that shows the stopped dishes by category and column.
class TestStopListMenuViewModel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<ReferenceFixtures::ReferenceDb> m_db;
    std::unique_ptr<AppEnv> m_env;
    std::unique_ptr<StopListMenuViewModel> m_list;
    std::unique_ptr<FilterStopListMenuModel> m_proxy;

    void dish(int id, int sortPosition, const QVariantMap &more)
    {
        QVariantMap row{{"id", id}, {"sort_position", sortPosition}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        QVERIFY(add(*m_db, "menu", row));
    }

    bool loaded() const
    {
        return QTest::qWaitFor([&] { return !m_list->isUpdating(); }, 30000) && TestSupport::settlePoolWork();
    }

    QVariant role(int row, int role) const { return m_list->data(m_list->index(row), role); }

    int rowOf(int menuId) const
    {
        for (int row = 0; row < m_list->rowCount(); ++row) {
            if (role(row, Roles::MenuIdRole).toInt() == menuId)
                return row;
        }
        return -1;
    }

    static QList<int> ids(const QAbstractItemModel &model)
    {
        QList<int> answer;
        for (int row = 0; row < model.rowCount(); ++row)
            answer << model.index(row, 0).data(Roles::MenuIdRole).toInt();
        return answer;
    }

    static QList<int> menuIds(const QJsonObject &json)
    {
        QList<int> answer;
        const QJsonArray array = json.value("menu_ids").toArray();
        for (const auto &id : array)
            answer << id.toInt(-1);
        return answer;
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_db = std::make_unique<ReferenceFixtures::ReferenceDb>();
        QVERIFY(m_db->isValid());
        QVERIFY(add(*m_db, "menu_category", {{"id", 5}, {"name", "Пиво"}}));
        QVERIFY(add(*m_db, "menu_category", {{"id", 6}, {"name", "Супы"}}));
        QVERIFY(add(*m_db, "user_general", {{"id", 7}, {"firstname", "Иван"}, {"lastname", "Петров"}}));
        QVERIFY(add(*m_db, "user_general", {{"id", 8}, {"firstname", "Анна"}, {"lastname", "Смирнова"}}));
        // 2 was stopped by a user who is gone; 3 is on sale; 4 and 5 are off the menu.
        dish(1, 30, {{"name", "Борщ"}, {"category_id", 6}, {"is_stopped", 1}, {"stopped_by", 7}, {"stopped_at", 900},
                     {"stopped_comment", "Нет свёклы"}, {"updated_at", 300}, {"price", 32000}});
        dish(2, 10, {{"name", "Лагер"}, {"category_id", 5}, {"is_stopped", 1}, {"stopped_by", 99}, {"updated_at", 100}});
        dish(3, 20, {{"name", "Солянка"}, {"category_id", 6}, {"is_stopped", 0}, {"updated_at", 400}});
        dish(4, 1, {{"is_active", 0}, {"is_stopped", 1}});
        dish(5, 2, {{"deleted_at", 500}, {"is_stopped", 1}});
        dish(6, 40, {{"name", "Ананас"}, {"category_id", 6}, {"is_stopped", 1}, {"stopped_by", 8}, {"updated_at", 200}});
        // Only the kegs on a tap count.
        QVERIFY(add(*m_db, "keg", {{"menu_id", 2}, {"tap_id", 1}, {"quantity", 30}, {"used_quantity", 5}}));
        QVERIFY(add(*m_db, "keg", {{"menu_id", 2}, {"tap_id", 2}, {"quantity", 20}, {"used_quantity", 2.5}}));
        QVERIFY(add(*m_db, "keg", {{"menu_id", 2}, {"quantity", 50}, {"used_quantity", 0}}));

        m_env = std::make_unique<AppEnv>();
        m_list = std::make_unique<StopListMenuViewModel>(m_env.get());
        m_proxy = std::make_unique<FilterStopListMenuModel>();
        m_proxy->setSourceModel(m_list.get());
        new QAbstractItemModelTester(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_list.get());
        new QAbstractItemModelTester(m_proxy.get(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     m_proxy.get());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_proxy.reset();
        m_list.reset();
        m_env.reset();
        m_db.reset();
    }

    void everyDishOnSaleOnceSwitchedOn()
    {
        // Built after the menu had loaded, the list reads it the first time it is shown.
        m_list->setEnabled(true);
        QVERIFY(loaded());
        QCOMPARE(ids(*m_list), (QList<int>{2, 3, 1, 6}));

        const int borscht = rowOf(1);
        QCOMPARE(role(borscht, Roles::NameRole), QVariant(QStringLiteral("Борщ")));
        QCOMPARE(role(borscht, Roles::NameCategoryRole), QVariant(QStringLiteral("Супы")));
        QCOMPARE(role(borscht, Roles::CategoryIdRole), QVariant(6));
        QCOMPARE(role(borscht, Roles::PriceRole), QVariant(32000));
        QCOMPARE(role(borscht, Roles::IsStoppedRole), QVariant(true));
        QCOMPARE(role(borscht, Roles::StoppedByRole), QVariant(7));
        QCOMPARE(role(borscht, Roles::StoppedAtRole), QVariant(qint64(900)));
        QCOMPARE(role(borscht, Roles::StoppedCommentRole), QVariant(QStringLiteral("Нет свёклы")));
        QCOMPARE(role(borscht, Roles::UserNameRole), QVariant(QStringLiteral("Иван Петров")));
        QCOMPARE(role(borscht, Roles::UpdatedAtRole), QVariant(qint64(300)));
        QCOMPARE(role(borscht, Roles::IsCheckRole), QVariant(false));
        QCOMPARE(role(borscht, Roles::KegQuantityRole), QVariant(0.0));

        const int lager = rowOf(2);
        QCOMPARE(role(lager, Roles::UserNameRole), QVariant(QString()));
        QCOMPARE(role(lager, Roles::KegQuantityRole), QVariant(50.0));
        QCOMPARE(role(lager, Roles::KegUsedQuantityRole), QVariant(7.5));
        QCOMPARE(role(rowOf(3), Roles::IsStoppedRole), QVariant(false));

        QVERIFY(!role(m_list->rowCount(), Roles::MenuIdRole).isValid());
        QVERIFY(!role(0, Roles::IsCheckRole + 1).isValid());
        QVERIFY(!role(0, Qt::UserRole).isValid());
    }

    void roleNamesKeepTheirSpellings()
    {
        const QHash<int, QByteArray> names = m_list->roleNames();
        QCOMPARE(names.size(), 26);
        QCOMPARE(names.value(257), QByteArray("menuId"));
        QCOMPARE(names.value(258), QByteArray("uuId"));
        QCOMPARE(names.value(261), QByteArray("nameCategory"));
        QCOMPARE(names.value(264), QByteArray("taxatione"));
        QCOMPARE(names.value(275), QByteArray("kegQuatity"));
        QCOMPARE(names.value(276), QByteArray("kegUsedQuatity"));
        QCOMPARE(names.value(277), QByteArray("isStopped"));
        QCOMPARE(names.value(281), QByteArray("userName"));
        QCOMPARE(names.value(282), QByteArray("isCheck"));
    }

    void theProxyKeepsTheStoppedDishesOfACategory_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("every category") << -1 << QList<int>{2, 1, 6};
        QTest::newRow("beer") << 5 << QList<int>{2};
        QTest::newRow("soups: the one on sale stays out") << 6 << QList<int>{1, 6};
        QTest::newRow("a category without dishes") << 9 << QList<int>{};
    }
    void theProxyKeepsTheStoppedDishesOfACategory()
    {
        QFETCH(int, category);
        QFETCH(QList<int>, shown);
        m_list->setEnabled(true);
        QVERIFY(loaded());
        m_proxy->filterByCategoryId(category);
        QCOMPARE(ids(*m_proxy), shown);
        m_proxy->filterByCategoryId(-1);
        QCOMPARE(ids(*m_proxy), (QList<int>{2, 1, 6}));
    }

    void sortingByAColumn_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("name") << "name" << true << QList<int>{6, 1, 2};
        QTest::newRow("name, descending") << "name" << false << QList<int>{2, 1, 6};
        QTest::newRow("the shown time, latest first") << "createdAt" << false << QList<int>{1, 6, 2};
        QTest::newRow("who stopped it") << "addedBy" << true << QList<int>{2, 6, 1};
    }
    void sortingByAColumn()
    {
        QFETCH(QString, key);
        QFETCH(bool, ascending);
        QFETCH(QList<int>, shown);
        m_list->setEnabled(true);
        QVERIFY(loaded());
        m_proxy->sortByKey(key, ascending);
        QCOMPARE(ids(*m_proxy), shown);

        // The category column has no arrow, and keys are matched letter for letter.
        const int sortRole = m_proxy->sortRole();
        m_proxy->sortByKey(QStringLiteral("categorya"), !ascending);
        m_proxy->sortByKey(QStringLiteral("Name"), !ascending);
        QCOMPARE(m_proxy->sortRole(), sortRole);
        QCOMPARE(ids(*m_proxy), shown);
    }

    void ticksAndTheActionArguments()
    {
        m_list->setEnabled(true);
        QVERIFY(loaded());
        QCOMPARE(m_list->toJson(), (QJsonObject{{"menu_ids", QJsonArray()}, {"is_stopped", true}}));
        QVERIFY(!m_list->isFullChecked());

        QSignalSpy changed(m_list.get(), &QAbstractItemModel::dataChanged);
        QVERIFY(m_list->setData(m_list->index(rowOf(1)), true, Roles::IsCheckRole));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), m_list->rowCount() - 1);
        QVERIFY(changed.first().at(2).value<QList<int>>().isEmpty());
        // The mark already held, another role, a row outside the list: nothing changes.
        QVERIFY(m_list->setData(m_list->index(rowOf(1)), true, Roles::IsCheckRole));
        QVERIFY(m_list->setData(m_list->index(rowOf(1)), QStringLiteral("Щи"), Roles::NameRole));
        QVERIFY(!m_list->setData(ModelRoles::rowIndex(m_list->rowCount()), true, Roles::IsCheckRole));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(role(rowOf(1), Roles::NameRole), QVariant(QStringLiteral("Борщ")));

        // A ticked dish that is on sale is no argument of the action.
        QVERIFY(m_list->setData(m_list->index(rowOf(3)), true, Roles::IsCheckRole));
        QCOMPARE(menuIds(m_list->toJson()), (QList<int>{1}));
        QVERIFY(!m_list->isFullChecked());

        m_list->fullChecked(true);
        QCOMPARE(changed.count(), 3);
        QVERIFY(m_list->isFullChecked());
        QCOMPARE(menuIds(m_list->toJson()), (QList<int>{2, 1, 6}));
        QCOMPARE(m_list->toJson().value("is_stopped"), QJsonValue(true));

        // Unticking all leaves the dish on sale as it was.
        m_list->fullChecked(false);
        QVERIFY(!m_list->isFullChecked());
        QCOMPARE(menuIds(m_list->toJson()), QList<int>());
        QCOMPARE(role(rowOf(3), Roles::IsCheckRole), QVariant(true));
        QCOMPARE(role(rowOf(2), Roles::IsCheckRole), QVariant(false));
    }

    void everyStoppedDishTicked_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("full");
        QTest::newRow("no dish at all") << "DELETE FROM menu" << false;
        QTest::newRow("nothing stopped") << "UPDATE menu SET is_stopped = 0" << true;
        QTest::newRow("a stopped dish unticked") << "" << false;
    }
    void everyStoppedDishTicked()
    {
        QFETCH(QString, sql);
        QFETCH(bool, full);
        if (!sql.isEmpty())
            QVERIFY(m_db->exec(sql));
        m_list->setEnabled(true);
        QVERIFY(loaded());
        QCOMPARE(m_list->isFullChecked(), full);
    }

    void aMenuResetFromAPoolThreadReloadsAndClearsTheTicks()
    {
        m_list->setEnabled(true);
        QVERIFY(loaded());
        m_list->fullChecked(true);
        QVERIFY(m_list->isFullChecked());
        QVERIFY(m_db->exec(QStringLiteral("UPDATE menu SET is_stopped = 1 WHERE id = 3")));

        QSignalSpy resets(m_list.get(), &QAbstractItemModel::modelReset);
        QFuture<void> emitted = QtConcurrent::run([menu = &m_env->menuModel] {
            QMetaObject::invokeMethod(menu, "modelReset", Qt::DirectConnection);
        });
        QVERIFY(TestSupport::waitFor(emitted, 30000));
        QVERIFY(QTest::qWaitFor([&] { return resets.count() == 1; }, 30000));
        QVERIFY(loaded());
        QCOMPARE(ids(*m_proxy), (QList<int>{2, 3, 1, 6}));
        for (int row = 0; row < m_list->rowCount(); ++row)
            QCOMPARE(role(row, Roles::IsCheckRole), QVariant(false));
        QCOMPARE(menuIds(m_list->toJson()), QList<int>());
    }
};

QTEST_GUILESS_MAIN(TestStopListMenuViewModel)
#include "tst_stoplistmenuviewmodel.moc"
