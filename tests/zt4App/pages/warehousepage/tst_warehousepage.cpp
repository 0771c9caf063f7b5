#include "pages/warehousepage/WarehousePage.h"

#include "support/MenuViewFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "zt4App/pages/PageWorld.h"

using MenuViewFixtures::add;

namespace {

QVariantList column(const QAbstractItemModel *model, int role)
{
    QVariantList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, 0).data(role);
    return values;
}

template <typename List>
bool loaded(List *list)
{
    return QTest::qWaitFor([&] { return !list->isUpdating(); }, 30000) && TestSupport::settlePoolWork();
}

} // namespace

// The warehouse page: which lists it publishes, when it has them read, the
// rights and the marking switch it announces, and the stop list's tick-all flag.
class TestWarehousePage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PageWorld> m_world;
    std::unique_ptr<WarehousePage> m_page;

    void open()
    {
        m_page->enabled();
        QVERIFY(loaded(m_page->kegViewModel()));
        QVERIFY(loaded(m_page->tapViewModel()));
        QVERIFY(loaded(m_page->kegMenuViewModel()));
        QVERIFY(loaded(m_page->stopListModel()));
    }

    void keg(const QString &uuid, int tap)
    {
        QVERIFY(add(m_world->db, "keg", {{"uuid", uuid}, {"menu_id", 1}, {"nomenclature_id", 10}, {"tap_id", tap},
                                         {"quantity", 30}, {"used_quantity", 0}, {"created_at", tap}}));
    }

    void stoppedDish(int id, bool stopped)
    {
        QVERIFY(add(m_world->db, "menu", {{"id", id}, {"name", QStringLiteral("Блюдо %1").arg(id)},
                                          {"sort_position", id}, {"is_stopped", stopped ? 1 : 0}}));
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_world = std::make_unique<PageWorld>();
        QVERIFY(m_world->db.isValid());
        QVERIFY(add(m_world->db, "nomenclature", {{"id", 10}, {"sale_specification", "keg_alcohol"}}));
        QVERIFY(add(m_world->db, "menu", {{"id", 1}, {"name", "Лагер"}, {"nomenclature_id", 10}, {"sort_position", 1}}));
        for (int id = 1; id <= 3; ++id)
            QVERIFY(add(m_world->db, "tap", {{"id", id}, {"name", QStringLiteral("Кран %1").arg(id)}}));
        keg(QStringLiteral("k1"), 1);
        m_page = std::make_unique<WarehousePage>(&m_world->env, m_world->services());
        for (QAbstractItemModel *list : QList<QAbstractItemModel *>{
                 m_page->kegViewModel(), m_page->filterKegViewModel(), m_page->tapViewModel(),
                 m_page->kegMenuViewModel(), m_page->stopListModel(), m_page->filterStopListMenuModel(),
                 m_page->menuCategoriesModel()})
            new QAbstractItemModelTester(list, QAbstractItemModelTester::FailureReportingMode::QtTest, m_page.get());
    }

    void cleanup()
    {
        TestSupport::settlePoolWork();
        m_page.reset();
        m_world.reset();
    }

    void theListsItPublishes()
    {
        const QMetaObject *meta = m_page->metaObject();
        const QStringList constant{"menuCategoriesModel", "stopListModel", "filterStopListMenuModel", "tapViewModel",
                                   "kegViewModel", "filterKegViewModel", "kegMenuViewModel"};
        for (const QString &name : constant) {
            const QMetaProperty property = meta->property(meta->indexOfProperty(qPrintable(name)));
            QVERIFY2(property.isValid() && property.isConstant(), qPrintable(name));
            QVERIFY2(property.read(m_page.get()).value<QObject *>() != nullptr, qPrintable(name));
        }
        QCOMPARE(m_page->filterKegViewModel()->sourceModel(), m_page->kegViewModel());
        QCOMPARE(m_page->filterStopListMenuModel()->sourceModel(), m_page->stopListModel());
        QCOMPARE(m_page->menuCategoriesModel()->sourceModel(), &m_world->env.menuCategoriesModel);

        // Every category of every level is a chip of the stop-list panel.
        QVERIFY(add(m_world->db, "menu_category", {{"id", 1}, {"name", "Пиво"}}));
        QVERIFY(add(m_world->db, "menu_category", {{"id", 2}, {"name", "Светлое"}, {"parent_id", 1}}));
        QVERIFY(TestSupport::waitFor(m_world->env.menuCategoriesModel.update(), 30000));
        QTRY_COMPARE_WITH_TIMEOUT(m_page->menuCategoriesModel()->rowCount(), 2, 30000);
    }

    void theKegListsAreReadOnEveryOpening()
    {
        open();
        QCOMPARE(column(m_page->kegViewModel(), KegViewModel::UuidRole), (QVariantList{"k1"}));
        QCOMPARE(column(m_page->tapViewModel(), TapViewModel::IdRole), (QVariantList{"2", "3"}));
        QCOMPARE(column(m_page->kegMenuViewModel(), KegMenuViewModel::IdRole), (QVariantList{1}));

        // Written by another terminal, with no store signalling it.
        m_page->disabled();
        keg(QStringLiteral("k2"), 2);
        QVERIFY(add(m_world->db, "menu", {{"id", 2}, {"name", "Стаут"}, {"nomenclature_id", 10}, {"sort_position", 2}}));
        open();
        QCOMPARE(column(m_page->kegViewModel(), KegViewModel::UuidRole), (QVariantList{"k1", "k2"}));
        QCOMPARE(column(m_page->tapViewModel(), TapViewModel::IdRole), (QVariantList{"3"}));
        QCOMPARE(column(m_page->kegMenuViewModel(), KegMenuViewModel::IdRole), (QVariantList{1, 2}));

        // Opened again at once: read again, once each, also when marked stale meanwhile.
        m_page->disabled();
        Q_EMIT m_world->env.kegModel.modelReset();
        QSignalSpy kegResets(m_page->kegViewModel(), &QAbstractItemModel::modelReset);
        QSignalSpy tapResets(m_page->tapViewModel(), &QAbstractItemModel::modelReset);
        open();
        QCOMPARE(kegResets.count(), 1);
        QCOMPARE(tapResets.count(), 1);
    }

    void theStopListIsReadOnlyWhenStale()
    {
        stoppedDish(5, true);
        stoppedDish(6, false);
        // The menu loaded before the page was built: the first opening reads it.
        open();
        QCOMPARE(column(m_page->filterStopListMenuModel(), StopListMenuViewModel::MenuIdRole), (QVariantList{5}));

        m_page->disabled();
        QVERIFY(m_world->db.exec(QStringLiteral("UPDATE menu SET is_stopped = 1 WHERE id = 6")));
        open();
        QCOMPARE(column(m_page->filterStopListMenuModel(), StopListMenuViewModel::MenuIdRole), (QVariantList{5}));

        m_page->disabled();
        QVERIFY(TestSupport::waitFor(m_world->env.menuModel.update(), 30000));
        QVERIFY(TestSupport::settlePoolWork());
        // Closed, the list only remembers.
        QCOMPARE(column(m_page->filterStopListMenuModel(), StopListMenuViewModel::MenuIdRole), (QVariantList{5}));
        open();
        QCOMPARE(column(m_page->filterStopListMenuModel(), StopListMenuViewModel::MenuIdRole), (QVariantList{5, 6}));
    }

    void theTickAllFlag()
    {
        stoppedDish(5, true);
        stoppedDish(6, true);
        stoppedDish(7, false);
        QVERIFY(!m_page->isFullChecked());
        open();
        QSignalSpy announced(m_page.get(), &WarehousePage::isFullCheckedChanged);
        StopListMenuViewModel *stopList = m_page->stopListModel();
        const auto rowOf = [&](int id) {
            return stopList->index(int(column(stopList, StopListMenuViewModel::MenuIdRole).indexOf(id)));
        };
        QVERIFY(stopList->setData(rowOf(5), true, StopListMenuViewModel::IsCheckRole));
        QCOMPARE(announced.count(), 1);
        QVERIFY(!m_page->isFullChecked());
        QVERIFY(m_page->property("isFullChecked").isValid());

        QVERIFY(stopList->setData(rowOf(6), true, StopListMenuViewModel::IsCheckRole));
        QCOMPARE(announced.count(), 2);
        QVERIFY(m_page->isFullChecked());
        QCOMPARE(stopList->data(rowOf(7), StopListMenuViewModel::IsCheckRole), QVariant(false));

        stopList->fullChecked(false);
        QCOMPARE(announced.count(), 3);
        QVERIFY(!m_page->isFullChecked());
        stopList->fullChecked(true);
        QVERIFY(m_page->isFullChecked());
    }

    void rightsFollowTheUser_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("property");
        QTest::newRow("stop list") << 18 << "userAccessAddStopList";
        QTest::newRow("opened kegs") << 17 << "userAccessEditKeg";
    }
    void rightsFollowTheUser()
    {
        QFETCH(int, position);
        QFETCH(QString, property);
        QSignalSpy stopList(m_page.get(), &WarehousePage::userAccessAddStopListChanged);
        QSignalSpy kegs(m_page.get(), &WarehousePage::userAccessEditKegChanged);
        m_world->signIn(3, PageWorld::rightsWith(position, QLatin1Char('d')));
        QVERIFY(!m_page->property(qPrintable(property)).toBool());
        QCOMPARE(stopList.count(), 1);
        QCOMPARE(kegs.count(), 1);
        m_world->signIn(3, PageWorld::rightsWith(position, QLatin1Char('a')));
        QVERIFY(m_page->property(qPrintable(property)).toBool());
        QCOMPARE(stopList.count(), 2);
        QCOMPARE(kegs.count(), 2);
    }

    void theDraughtBeerMarkingSwitch()
    {
        QSignalSpy announced(m_page.get(), &WarehousePage::enableIsMarkingDxbxChanged);
        DocsInBoxConfig config;
        config.instances.insert(1, DocsInBoxConfig::InstanceConfig(QStringLiteral("http://127.0.0.1:1"),
                                                                   QStringLiteral("t"), false, true, false));
        m_world->env.docsInBoxConfig.set(config);
        QCOMPARE(announced.count(), 1);
        QVERIFY(!m_page->enableIsMarkingDxbx());
        config.instances.insert(2, DocsInBoxConfig::InstanceConfig(QStringLiteral("http://127.0.0.1:1"),
                                                                   QStringLiteral("t"), false, false, true));
        m_world->env.docsInBoxConfig.set(config);
        QCOMPARE(announced.count(), 2);
        QVERIFY(m_page->property("enableIsMarkingDxbx").toBool());
    }
};

QTEST_GUILESS_MAIN(TestWarehousePage)
#include "tst_warehousepage.moc"
