#include "CorePageServices.h"
#include "QmlAppEnv.h"
#include "StandinRoad.h"
#include "flows/FlowFactory.h"
#include "flows/PrintPrecheckFlow.h"
#include "pages/menupage/MenuPage.h"
#include "pages/menupage/models/ReceiptItemViewModel.h"
#include "pages/orderpage/models/OrderViewModel.h"
#include "support/ItemFlowTestCase.h"
#include "support/RecordingPrintService.h"

#include <QScopeGuard>
#include <QTest>

// The bill's actions of the menu page through the real flows into point.db: a ready discount on
// the order and its undoing, a line repeated, and the order removed with its lines, after which
// the page shows the neighbouring order. The actions run on the stand-in pages over the real
// menu page controller and its lists.
class TestMenuRoads : public QObject, public ItemFlowTestCase
{
    Q_OBJECT

    StandinRoad m_road;
    std::unique_ptr<QmlAppEnv> m_qmlEnv;
    std::unique_ptr<MenuPage> m_menuPage;
    const QString m_receipt = TestSupport::fixtureUuid('r', 1);
    const QString m_soup = TestSupport::fixtureUuid('i', 1);
    const QString m_side = TestSupport::fixtureUuid('i', 2);

    QObject *item(const char *name) const { return m_road.item(name); }
    bool endedNormally() { return m_road.endedNormally(); }
    QByteArray told() const { return m_road.told(); }

    PageServices services() { return corePageServices(core().services()); }

    void start(const QString &name, const QJsonObject &args = {})
    {
        Pages pages{};
        pages.menuPage = m_menuPage.get();
        m_road.start(name, &core(), &env(), pages, services(), args);
    }

    // The real pre-bill flow printing on a recording printer; nullptr gives the core's printer back.
    static void routePrecheck(Printing::IPrintService *printer)
    {
        FlowFactory::add(QStringLiteral("print_precheck"),
                         [printer](AppEnv *env, const AppServices &services, const QJsonObject &args) -> IFlow * {
                             AppServices routed = services;
                             if (printer)
                                 routed.printService = printer;
                             return new PrintPrecheckFlow(env, routed, args);
                         });
    }

    qlonglong liveLines(int menuId) const
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE deleted_at IS NULL AND menu_id = ?"), {menuId});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUpCore());
        User user;
        user.id = kUserId;
        user.firstname = QStringLiteral("Анна");
        user.access = QString(20, QLatin1Char('a'));
        user.updated_at = 2;
        env().user.set(user);
        // A soup (200,00) and a side dish (100,00); the soup is in the kitchen already.
        QVERIFY(addReceipt(m_receipt));
        QVERIFY(addLine(m_soup, m_receipt, Dish, 20000, 1, {{"in_work", 1}}));
        QVERIFY(addLine(m_side, m_receipt, SideDish, 10000, 2));
        const QString failed = m_road.load();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_qmlEnv = std::make_unique<QmlAppEnv>(&env(), services().logicService);
        m_menuPage = std::make_unique<MenuPage>(m_qmlEnv.get(), &env(), services(), m_qmlEnv->receiptItemViewModel());
        m_qmlEnv->orderViewModel()->setEnabled(true);
        m_qmlEnv->orderViewModel()->update();
        // The page is shown, then the order is chosen again, as the tabs do: the page's figures follow it.
        m_menuPage->enabled();
        Order order = env().order.value();
        order.updated_at += 1;
        env().order.set(order);
        QTRY_COMPARE_WITH_TIMEOUT(m_menuPage->totalAmount(), 30000, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_menuPage->receiptItemViewModel()->rowCount(), 2, 30000);
    }

    void cleanup()
    {
        m_road.dropAction();
        m_menuPage.reset();
        m_qmlEnv.reset();
        m_road.unload();
        drop();
    }

    // The 15 % ready discount chosen in the dialog lands on both lines; undoing it takes it off.
    void readyDiscountAndItsUndoing()
    {
        QObject *dialog = item("menupage.discount_ready_dialog");
        start(QStringLiteral("ready_discount_receipt_clicked"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 30000);
        QCOMPARE(dialog->property("currentPrice").toInt(), 30000);
        QVERIFY(QMetaObject::invokeMethod(dialog, "applyDiscount", Q_ARG(int, int(ReadyPercent))));
        QVERIFY2(endedNormally(), told().constData());
        QVERIFY(!dialog->property("opened").toBool());
        QCOMPARE(count(QStringLiteral("SELECT SUM(discount_receipt) FROM receipt_item WHERE deleted_at IS NULL")), 4500);
        QTRY_COMPARE_WITH_TIMEOUT(m_menuPage->totalDiscount(), 4500, 30000);

        start(QStringLiteral("cancel_discount_receipt_clicked"));
        QVERIFY2(endedNormally(), told().constData());
        QCOMPARE(count(QStringLiteral("SELECT IFNULL(SUM(discount_receipt), 0) FROM receipt_item WHERE deleted_at IS NULL")), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_menuPage->totalDiscount(), 0, 30000);
        QCOMPARE(item("menupage")->property("enabled").toBool(), true);
        QCOMPARE(item("main.status_dialog")->property("shown").toInt(), 0);
    }

    // "Повторить" on the side dish's card adds one more of it; the card is locked meanwhile and given back.
    void repeatedLine()
    {
        QObject *card = item("menupage.receipt_item_info_dialog");
        start(QStringLiteral("repiet_item_clicked"), {{"itemUuid", m_side}, {"quantity", 1}, {"recipeId", 0},
                                                     {"menuId", int(SideDish)}, {"isMod", false}, {"isBulk", false}});
        QVERIFY2(endedNormally(), told().constData());
        QCOMPARE(liveLines(SideDish), 2);
        QCOMPARE(liveLines(Dish), 1);
        QCOMPARE(card->property("disabledCount").toInt(), 1);
        QTRY_VERIFY(!card->property("blocked").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(m_menuPage->totalAmount(), 40000, 30000);
    }

    // Removing the order from the bill: cleared with the cause the kitchen calls for, removed, and
    // the neighbouring order of the tabs becomes current; removing that one, the last, leaves the page.
    void removedOrder()
    {
        const QString other = TestSupport::fixtureUuid('o', 2);
        QVERIFY(addOrder(other, 42));
        OrderViewModel *orders = m_qmlEnv->orderViewModel();
        orders->update();
        QTRY_COMPARE_WITH_TIMEOUT(orders->rowCount(), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(orders->currentIndex(), 1, 30000);

        QObject *question = item("menupage.status_dialog");
        QObject *causes = item("menupage.cause_dialog");
        start(QStringLiteral("remove_order_menu_clicked"), {{"order_uuid", kOrder}});
        QTRY_VERIFY_WITH_TIMEOUT(question->property("opened").toBool(), 30000);
        QCOMPARE(question->property("text").toString(), QStringLiteral("Необходимо очистить заказ"));
        question->setProperty("opened", false);
        QVERIFY(QMetaObject::invokeMethod(question, "accepted"));
        QTRY_VERIFY_WITH_TIMEOUT(causes->property("opened").toBool(), 30000);
        QVERIFY(QMetaObject::invokeMethod(causes, "causeClicked", Q_ARG(QString, QStringLiteral("staff_error"))));
        QVERIFY2(endedNormally(), told().constData());

        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE deleted_at IS NULL")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM receipt_item WHERE deleted_reason = 'staff_error'")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE uuid = ? AND deleted_at IS NOT NULL"), {kOrder}), 1);
        QTRY_COMPARE_WITH_TIMEOUT(env().order.value().uuid, other, 30000);
        QTRY_VERIFY(!causes->property("opened").toBool());
        QCOMPARE(item("menupage")->property("enabled").toBool(), true);
        QCOMPARE(item("main.status_dialog")->property("shown").toInt(), 0);

        // The other order is empty and the only one left: gone at once, and the page is left.
        QTRY_COMPARE_WITH_TIMEOUT(orders->rowCount(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(m_menuPage->receiptItemViewModel()->rowCount(), 0, 30000);
        QSignalSpy ended(item("menupage"), SIGNAL(ordersEnded()));
        start(QStringLiteral("remove_order_menu_clicked"), {{"order_uuid", other}});
        QVERIFY2(endedNormally(), told().constData());
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM `order` WHERE deleted_at IS NULL")), 0);
    }

    // The pre-bill: printed once; pressed again, the question about the printed bill declined
    // prints nothing, accepted cancels the printed one and prints one more.
    void precheckPrintedOnceThenOnlyWhenConfirmed()
    {
        RecordingPrintService printer;
        printer.setOutcome(0, RecordingPrintService::Outcome::Printed);
        routePrecheck(&printer);
        const auto restore = qScopeGuard([] { routePrecheck(nullptr); });
        QObject *question = item("main.status_dialog");
        QObject *page = item("menupage");

        start(QStringLiteral("print_precheck_clicked"));
        QVERIFY2(endedNormally(), told().constData());
        QCOMPARE(printer.prints().size(), 1);
        QVERIFY(printer.prints().at(0).lines.join(QLatin1Char('\n')).contains(QStringLiteral("Предварительный счёт")));
        QCOMPARE(count(QStringLiteral("SELECT is_printed_predcheck FROM `order` WHERE uuid = ?"), {kOrder}), 1);
        QTRY_VERIFY_WITH_TIMEOUT(env().order.value().is_printed_predcheck, 30000);
        QCOMPARE(page->property("enabled").toBool(), true);
        QCOMPARE(question->property("shown").toInt(), 0);

        for (const bool confirmed : {false, true}) {
            start(QStringLiteral("print_precheck_clicked"));
            QTRY_VERIFY_WITH_TIMEOUT(question->property("opened").toBool(), 30000);
            QCOMPARE(question->property("text").toString(), QStringLiteral("Предчек распечатан"));
            question->setProperty("opened", false);
            QVERIFY(QMetaObject::invokeMethod(question, confirmed ? "accepted" : "rejected"));
            QVERIFY2(endedNormally(), told().constData());
            QCOMPARE(printer.prints().size(), confirmed ? 2 : 1);
            QCOMPARE(count(QStringLiteral("SELECT is_printed_predcheck FROM `order` WHERE uuid = ?"), {kOrder}), 1);
            QCOMPARE(page->property("enabled").toBool(), true);
        }
        // Asked, never told of a failure.
        QCOMPARE(question->property("shown").toInt(), 0);
    }
};

QTEST_MAIN(TestMenuRoads)
#include "tst_menuroads.moc"
