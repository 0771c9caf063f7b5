#include "pages/orderpage/OrderPage.h"
#include "pages/orderpage/models/OrderViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include "zt4App/pages/PageWorld.h"

// The orders page: the user filter on the shared order list, the rights and
// switches it announces, and which lists it switches.
class TestOrderPage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PageWorld> m_world;
    std::unique_ptr<OrderPage> m_page;

    void signIn(int id, const QString &rights) { m_world->signIn(id, rights); }

private Q_SLOTS:
    void initTestCase() { TestSupport::enterTestMode(); }

    void init()
    {
        m_world = std::make_unique<PageWorld>();
        QVERIFY(m_world->db.isValid());
        m_page = std::make_unique<OrderPage>(&m_world->qmlEnv, &m_world->env, m_world->services());
    }

    void cleanup()
    {
        m_page.reset();
        m_world.reset();
    }
    void ordersOfOtherUsersNeedTheirView_data()
    {
        QTest::addColumn<QChar>("viewOthers");
        QTest::addColumn<int>("filter");
        QTest::newRow("may view other users' receipts") << QChar('a') << 0;
        QTest::newRow("own orders only") << QChar('d') << 12;
    }
    void ordersOfOtherUsersNeedTheirView()
    {
        QFETCH(QChar, viewOthers);
        QFETCH(int, filter);
        QString access(20, QLatin1Char('a'));
        access[5] = viewOthers;
        QSignalSpy returns(m_page.get(), &OrderPage::userAccessReturnOrderChanged);
        QSignalSpy creates(m_page.get(), &OrderPage::userAccessCreateOrderChanged);
        signIn(12, access);
        QCOMPARE(m_world->qmlEnv.orderViewModel()->userIdFilter(), filter);
        QCOMPARE(returns.count(), 1);
        QCOMPARE(creates.count(), 1);

        // Logging out leaves the filter and announces nothing.
        m_world->env.user.set(User());
        QCOMPARE(m_world->qmlEnv.orderViewModel()->userIdFilter(), filter);
        QCOMPARE(returns.count(), 1);
        QCOMPARE(creates.count(), 1);
    }

    void rightsOfTheButtons_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("property");
        QTest::newRow("return") << 16 << "userAccessReturnOrder";
        QTest::newRow("new order") << 8 << "userAccessCreateOrder";
    }
    void rightsOfTheButtons()
    {
        QFETCH(int, position);
        QFETCH(QString, property);
        QString access(20, QLatin1Char('a'));
        access[position] = QLatin1Char('d');
        signIn(3, access);
        QVERIFY(!m_page->property(qPrintable(property)).toBool());
        access[position] = QLatin1Char('i');
        signIn(3, access);
        QVERIFY(m_page->property(qPrintable(property)).toBool());
    }

    void pointSwitches()
    {
        QCOMPARE(m_page->viewTables(), 1);
        QCOMPARE(m_page->viewDelivery(), 0);
        QSignalSpy tables(m_page.get(), &OrderPage::viewTablesChanged);
        QSignalSpy kitchen(m_page.get(), &OrderPage::enabledModuleKitchenChanged);
        QSignalSpy delivery(m_page.get(), &OrderPage::viewDeliveryChanged);
        PointConfig point = m_world->env.pointConfig.value();
        point.is_quick_service = true;
        point.is_module_kitchen = true;
        m_world->env.pointConfig.set(point);
        QCOMPARE(tables.count(), 1);
        QCOMPARE(kitchen.count(), 1);
        QCOMPARE(m_page->viewTables(), 0);
        QVERIFY(m_page->enabledModuleKitchen());

        m_world->env.deliveryConfig.set(DeliveryConfig(QJsonArray{
            QJsonObject{{"source", "yandex"}, {"title", "Яндекс"}, {"is_active", false}},
            QJsonObject{{"source", "site"}, {"title", "Сайт"}, {"is_active", true}}}));
        QCOMPARE(m_page->viewDelivery(), 1);
        // The sources come with an exchange after the page is bound: the entry must hear of them.
        QCOMPARE(delivery.count(), 1);
        m_world->env.deliveryConfig.set(DeliveryConfig(QJsonArray{QJsonObject{{"source", "site"}, {"is_active", false}}}));
        QCOMPARE(m_page->viewDelivery(), 0);
        QCOMPARE(delivery.count(), 2);
    }

    // The shared order list stays on after the page is left: the menu page's tabs follow it.
    void leavingKeepsTheSharedListOn()
    {
        OrderViewModel *orders = m_world->qmlEnv.orderViewModel();
        QVERIFY(!orders->isEnabled());
        m_page->enabled();
        QVERIFY(orders->isEnabled());
        QVERIFY(m_page->orderStatusView()->isEnabled());
        QVERIFY(m_page->deliveryOrderStatusView()->isEnabled());
        QVERIFY(m_page->hallViewModel()->isEnabled());
        QVERIFY(m_page->tableViewModel()->isEnabled());
        QVERIFY(m_page->deliveryOrderViewModel()->isEnabled());
        QVERIFY(m_page->deliveryTypeViewModel()->isEnabled());
        m_page->disabled();
        QVERIFY(orders->isEnabled());
        QVERIFY(!m_page->orderStatusView()->isEnabled());
        QVERIFY(!m_page->deliveryOrderStatusView()->isEnabled());
        QVERIFY(!m_page->hallViewModel()->isEnabled());
        QVERIFY(!m_page->tableViewModel()->isEnabled());
        QVERIFY(!m_page->deliveryOrderViewModel()->isEnabled());
        QVERIFY(!m_page->deliveryTypeViewModel()->isEnabled());

    }
};

QTEST_MAIN(TestOrderPage)
#include "tst_orderpage.moc"
