#include "ActionTestCase.h"

#include "services/useraccess/UserAccessService.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Positions of the rights in the access string.
constexpr int kCreateOrder = 8;
constexpr int kReturnOrder = 16;
} // namespace

class TestOrderActions : public QObject, public ActionTestCase
{
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(renewActions()); }
    void cleanup() { dropActions(); }

    void opening_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("fromOrders");
        QTest::addColumn<QString>("access");
        QTest::addColumn<QJsonArray>("answer");
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QJsonObject>("flowArgs");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("orderClicked");
        QTest::addColumn<int>("returnClicked");
        QTest::addColumn<QString>("shownTitle");

        const QString all = allAllowed();
        const QJsonArray ok{false};
        const QJsonObject order{{"order_uuid", kOrder}};
        QTest::newRow("new order for a table, orders page")
            << "create_order_clicked" << QJsonObject{{"table_id", 4}} << true << all << ok << "create_order"
            << QJsonObject{{"tableId", 4}} << "orderpage" << 1 << 0 << "";
        QTest::newRow("new order from the menu page's tabs")
            << "create_order_clicked" << QJsonObject() << false << all << ok << "create_order"
            << QJsonObject{{"tableId", 0}} << "menupage" << 0 << 0 << "";
        QTest::newRow("new order refused by the flow")
            << "create_order_clicked" << QJsonObject() << true << all
            << QJsonArray{"Невозможно создать!", "Общая смена еще не открыта"} << "create_order"
            << QJsonObject{{"tableId", 0}} << "orderpage" << 0 << 0 << "Невозможно создать!";
        QTest::newRow("new order, right denied")
            << "create_order_clicked" << QJsonObject() << true << allowedBut(kCreateOrder, 'd') << ok << ""
            << QJsonObject() << "orderpage" << 0 << 0 << "Недостаточно прав";
        QTest::newRow("open order") << "open_order_clicked" << order << true << all << ok << "select_order"
                                    << QJsonObject{{"uuid", kOrder}} << "orderpage" << 1 << 0 << "";
        QTest::newRow("open order the flow cannot select")
            << "open_order_clicked" << order << true << all << QJsonArray{"Заказ не найден!", ""} << "select_order"
            << QJsonObject{{"uuid", kOrder}} << "orderpage" << 0 << 0 << "Заказ не найден!";
        QTest::newRow("status change asks no right")
            << "change_order_status_clicked" << QJsonObject{{"order_uuid", kOrder}, {"order_status", "cooking"}}
            << true << QString(20, QLatin1Char('d')) << ok << "change_parameters_order_flow"
            << QJsonObject{{"order_uuid", kOrder}, {"order_status", "cooking"}} << "orderpage" << 0 << 0 << "";
        QTest::newRow("return") << "return_order_clicked" << order << true << all << ok << "select_order"
                                << QJsonObject{{"uuid", kOrder}} << "orderpage" << 0 << 1 << "";
        QTest::newRow("return, right denied")
            << "return_order_clicked" << order << true << allowedBut(kReturnOrder, 'd') << ok << "" << QJsonObject()
            << "orderpage" << 0 << 0 << "Недостаточно прав";
    }

    void opening()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, args);
        QFETCH(bool, fromOrders);
        QFETCH(QString, access);
        QFETCH(QJsonArray, answer);
        QFETCH(QString, flow);
        QFETCH(QJsonObject, flowArgs);
        QFETCH(QString, page);
        QFETCH(int, orderClicked);
        QFETCH(int, returnClicked);
        QFETCH(QString, shownTitle);

        logInWith(access);
        item("orderpage")->setProperty("visible", fromOrders);
        if (!flow.isEmpty())
            RecordedFlows::instance().answer(flow, answer);
        QSignalSpy opened(item("orderpage"), SIGNAL(orderClicked()));
        QSignalSpy returned(item("orderpage"), SIGNAL(returnOrderClicked()));

        start(action, args);
        QVERIFY(endedNormally());

        const auto made = calls();
        QCOMPARE(made.size(), flow.isEmpty() ? 0 : 1);
        if (!flow.isEmpty()) {
            QCOMPARE(made.first().name, flow);
            QCOMPARE(made.first().args, flowArgs);
        }
        QTRY_COMPARE(opened.size(), orderClicked);
        QCOMPARE(returned.size(), returnClicked);
        QCOMPARE(item(page.toLatin1().constData())->property("enabled").toBool(), true);
        // The dialog is shown by a queued call once the action has ended.
        QTRY_COMPARE(prop("main.status_dialog", "text").toString(), shownTitle);
    }

    // Another user's PIN is asked and declined: the page comes back, nothing is shown.
    void declinedPinGivesThePageBack()
    {
        logInWith(allowedBut(kReturnOrder, 'i'));
        QSignalSpy pin(core().services().userAccessService, &UserAccessService::requestAccess);
        start(QStringLiteral("return_order_clicked"), {{"order_uuid", kOrder}});
        QCOMPARE(pin.size(), 1);
        QCOMPARE(prop("orderpage", "enabled").toBool(), false);
        core().services().userAccessService->reject();
        QVERIFY(endedNormally());
        QCOMPARE(prop("orderpage", "enabled").toBool(), true);
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
        QVERIFY(flowNames().isEmpty());

        // The next question replaces the declined one without waking its action again.
        start(QStringLiteral("return_order_clicked"), {{"order_uuid", kOrder}});
        QCOMPARE(pin.size(), 2);
        core().services().userAccessService->pinCodeAccess(QStringLiteral("no such pin"));
        core().services().userAccessService->reject();
        QVERIFY(endedNormally());
        QVERIFY(flowNames().isEmpty());
    }

    // The right to create orders held with another user's PIN: that PIN approves the
    // creation, which the flow table checks again before the order is made.
    void newOrderWithAnotherUsersPin()
    {
        QVERIFY(addApprover());
        logInWith(allowedBut(kCreateOrder, 'i'));
        QSignalSpy pin(core().services().userAccessService, &UserAccessService::requestAccess);
        start(QStringLiteral("create_order_clicked"), {{"table_id", 4}});
        QTRY_COMPARE(pin.size(), 1);
        QVERIFY(core().services().userAccessService->pinCodeAccess(QStringLiteral("2222")));
        QVERIFY(endedNormally());
        QCOMPARE(flowNames(), QStringList{"create_order"});
        QCOMPARE(prop("main.status_dialog", "shown").toInt(), 0);
    }
};

QTEST_MAIN(TestOrderActions)
#include "tst_orderactions.moc"
