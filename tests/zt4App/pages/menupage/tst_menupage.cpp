#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include "zt4App/pages/PageWorld.h"

// The menu page's flags are computed on each read and announced by their
// triggers; the weighing binding without a scale leaves the typing to the user.
class TestMenuPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PageWorld> m_world;
    std::unique_ptr<MenuPage> m_page;

    void signIn(const QString &rights) { m_world->signIn(1, rights); }
    void selectOrder(int n, bool delivery)
    {
        Order order;
        order.uuid = TestSupport::fixtureUuid('o', n);
        order.is_delivery = delivery;
        m_world->env.order.set(order);
    }
    static QString access(int position, QChar letter) { return PageWorld::rightsWith(position, letter); }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_world = std::make_unique<PageWorld>();
        QVERIFY(m_world->db.isValid());
        m_page = std::make_unique<MenuPage>(&m_world->qmlEnv, &m_world->env, m_world->services(),
                                            m_world->qmlEnv.receiptItemViewModel());
    }

    void cleanup()
    {
        m_page.reset();
        m_world.reset();
    }
    void editingNeedsTheRightAndAHallOrder_data()
    {
        QTest::addColumn<QChar>("editRight");
        QTest::addColumn<bool>("delivery");
        QTest::addColumn<bool>("noOrder");
        QTest::addColumn<bool>("editable");
        QTest::newRow("allowed, hall order") << QChar('a') << false << false << true;
        QTest::newRow("needs another user's PIN") << QChar('i') << false << false << true;
        QTest::newRow("denied") << QChar('d') << false << false << false;
        QTest::newRow("allowed, delivery order") << QChar('a') << true << false << false;
        QTest::newRow("allowed, no order: the right alone") << QChar('a') << false << true << true;
    }
    void editingNeedsTheRightAndAHallOrder()
    {
        QFETCH(QChar, editRight);
        QFETCH(bool, delivery);
        QFETCH(bool, noOrder);
        QFETCH(bool, editable);
        QSignalSpy accessChanged(m_page.get(), &MenuPage::accessEditOrderChanged);
        QSignalSpy payChanged(m_page.get(), &MenuPage::userAccessPaymentOrderChanged);
        signIn(access(9, editRight));
        QCOMPARE(accessChanged.count(), 1);
        QCOMPARE(payChanged.count(), 1);
        if (!noOrder) {
            selectOrder(1, delivery);
            QCOMPARE(accessChanged.count(), 2);
        }
        QCOMPARE(m_page->accessEditOrder(), editable);
        QVERIFY(m_page->userAccessPaymentOrder());
    }

    // A settled order is shown, not edited: another terminal may have paid it while this one shows it.
    void settledOrderIsNotEdited_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("closed");
        QTest::newRow("paid") << true << false;
        QTest::newRow("closed") << false << true;
    }
    void settledOrderIsNotEdited()
    {
        QFETCH(bool, paid);
        QFETCH(bool, closed);
        signIn(access(9, QLatin1Char('a')));
        selectOrder(1, false);
        QVERIFY(m_page->accessEditOrder());
        QSignalSpy accessChanged(m_page.get(), &MenuPage::accessEditOrderChanged);
        Order settled = m_world->env.order.value();
        settled.is_paid = paid;
        settled.is_closed = closed;
        ++settled.updated_at;
        m_world->env.order.set(settled);
        QCOMPARE(accessChanged.count(), 1);
        QVERIFY(!m_page->accessEditOrder());
    }

    void deliveryOrderThenHallOrderAnnouncesEditing()
    {
        signIn(access(0, QLatin1Char('a')));
        selectOrder(1, true);
        QVERIFY(!m_page->accessEditOrder());
        QSignalSpy accessChanged(m_page.get(), &MenuPage::accessEditOrderChanged);
        selectOrder(2, false);
        QCOMPARE(accessChanged.count(), 1);
        QVERIFY(m_page->accessEditOrder());
    }

    void rightsOfTheOtherButtons_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("property");
        QTest::newRow("payment") << 11 << "userAccessPaymentOrder";
        QTest::newRow("removal") << 10 << "userAccessRemoveOrder";
        QTest::newRow("stop list") << 18 << "userAccessAddStopList";
    }
    void rightsOfTheOtherButtons()
    {
        QFETCH(int, position);
        QFETCH(QString, property);
        signIn(access(position, QLatin1Char('d')));
        QVERIFY(!m_page->property(qPrintable(property)).toBool());
        signIn(access(position, QLatin1Char('i')));
        QVERIFY(m_page->property(qPrintable(property)).toBool());
    }

    void pointSwitches_data()
    {
        QTest::addColumn<bool>("quickService");
        QTest::addColumn<bool>("skipMarkcode");
        QTest::addColumn<bool>("kitchen");
        QTest::newRow("hall service") << false << false << false;
        QTest::newRow("quick service, skip, kitchen") << true << true << true;
    }
    void pointSwitches()
    {
        QFETCH(bool, quickService);
        QFETCH(bool, skipMarkcode);
        QFETCH(bool, kitchen);
        QSignalSpy tables(m_page.get(), &MenuPage::enabledTablesChanged);
        QSignalSpy skip(m_page.get(), &MenuPage::enabledSkipMarkcodeChanged);
        QSignalSpy module(m_page.get(), &MenuPage::enabledModuleKitchenChanged);
        PointConfig point = m_world->env.pointConfig.value();
        point.is_quick_service = quickService;
        point.is_skip_markcode = skipMarkcode;
        point.is_module_kitchen = kitchen;
        point.point_name = QStringLiteral("changed");
        m_world->env.pointConfig.set(point);
        QCOMPARE(tables.count(), 1);
        QCOMPARE(skip.count(), 1);
        QCOMPARE(module.count(), 1);
        QCOMPARE(m_page->enabledTables(), quickService ? 0 : 1);
        QCOMPARE(m_page->enabledSkipMarkcode(), skipMarkcode);
        QCOMPARE(m_page->enabledModuleKitchen(), kitchen);
    }

    void groupedItemsFollowTheTerminal()
    {
        QVERIFY(m_page->isGroupedItems());
        QSignalSpy grouped(m_page.get(), &MenuPage::isGroupedItemsChanged);
        TermianlConfig terminal = m_world->env.terminalConfig.value();
        terminal.is_group_receipt_item = false;
        m_world->env.terminalConfig.set(terminal);
        QCOMPARE(grouped.count(), 1);
        QVERIFY(!m_page->isGroupedItems());
    }

    // Before the categories have loaded there is no path to go back to.
    void navigationBeforeTheCategoriesLoad()
    {
        QSignalSpy path(m_page.get(), &MenuPage::pathLengthChanged);
        m_page->resetFilterCaterogory();
        QCOMPARE(m_page->pathLength(), 0);
        m_page->filterCategory(5, 0);
        QCOMPARE(path.count(), 1);
        QCOMPARE(m_page->pathLength(), 2);
        m_page->reFilterCategory();
        QCOMPARE(path.count(), 1);
        // Tapped without a position: nothing to highlight on the way back.
        QCOMPARE(m_page->popFilter(), -1);
    }

    void weighingWithoutAScaleIsTyped()
    {
        BulkDialogBinding *bulk = m_page->bulkDialog();
        QSignalSpy weight(bulk, &BulkDialogBinding::weightChanged);
        QSignalSpy enabledScale(bulk, &BulkDialogBinding::enabledScaleChanged);
        QSignalSpy autoScale(bulk, &BulkDialogBinding::autoScaleChanged);
        bulk->startWeighing(42);
        QCOMPARE(bulk->weight(), 1.0);
        QCOMPARE(weight.count(), 0);
        QCOMPARE(enabledScale.count(), 1);
        QCOMPARE(autoScale.count(), 1);
        QVERIFY(!bulk->enabledScale());
        QVERIFY(!bulk->autoScale());
        QVERIFY(!bulk->isTimerActive());
        bulk->handleWeight();
        QVERIFY(TestSupport::settleEventLoop());
        QCOMPARE(weight.count(), 0);
        bulk->stopWeighing();
    }

    // Off, the shared lines and the totals only go stale; on, they follow the order again.
    void switchingTheLinesAndTotals()
    {
        ReceiptItemViewModel *lines = m_world->qmlEnv.receiptItemViewModel();
        QVERIFY(!lines->isEnabled());
        m_page->enabled();
        QVERIFY(lines->isEnabled());
        QVERIFY(m_page->menuViewModel()->isEnabled());
        QVERIFY(m_page->recipeChangeViewModel()->isEnabled());
        QVERIFY(m_page->discountReceiptViewModel()->isEnabled());
        QVERIFY(m_page->discountReceiptItemViewModel()->isEnabled());
        m_page->disabled();
        QVERIFY(!lines->isEnabled());
        QVERIFY(!m_page->menuViewModel()->isEnabled());
        QVERIFY(!m_page->recipeChangeViewModel()->isEnabled());
        QVERIFY(!m_page->discountReceiptViewModel()->isEnabled());
        QVERIFY(!m_page->discountReceiptItemViewModel()->isEnabled());
        // A second disabled() has nothing left to remove.
        m_page->disabled();
        QVERIFY(!lines->isEnabled());
    }
};

QTEST_MAIN(TestMenuPage)
#include "tst_menupage.moc"
